#include "tools/pictures/picture.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace pictures {

std::vector<uint8_t> RixBytes(const Picture& p) {
  std::vector<uint8_t> out(RixSize);
  std::memcpy(out.data(), "RIX3", 4);
  out[4] = Width & 0xFF;
  out[5] = Width >> 8;
  out[6] = Height & 0xFF;
  out[7] = Height >> 8;
  out[8] = 0xAF;   // a 256-entry palette follows
  out[9] = 0;      // pixels stored as they are
  std::memcpy(out.data() + PaletteOffset, p.palette.data(), p.palette.size());
  std::memcpy(out.data() + PixelOffset, p.pixels.data(), p.pixels.size());
  return out;
}

bool ReadRix(const std::string& path, Picture& p, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() != size_t(RixSize) || std::memcmp(b.data(), "RIX3", 4) != 0 || b[4] + 256 * b[5] != Width ||
      b[6] + 256 * b[7] != Height) {
    error = path + " is not a 320x200 RIX3 picture";
    return false;
  }
  std::memcpy(p.palette.data(), b.data() + PaletteOffset, p.palette.size());
  std::memcpy(p.pixels.data(), b.data() + PixelOffset, p.pixels.size());
  return true;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out.flush());
}

}  // namespace pictures
