// embed_blobs OUT.cpp PICTURE1 MODULE FONT PICTURE2: writes the C++ source
// that puts the four files into the program image, as assets.h declares them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/assets.h"

namespace {

// The file must match the declared size exactly, because Array writes its bytes under a fixed
// bound: a short file would leave zeros at the end of the array, a long one would not compile.
bool Read(const char* path, size_t size, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The iterators read the stream's buffer directly and leave its state alone, so this catches a
  // file that did not open.
  if (!in.eof() && !in) {
    std::fprintf(stderr, "embed_blobs: cannot read %s\n", path);
    return false;
  }
  if (bytes.size() != size) {
    std::fprintf(stderr, "embed_blobs: %s holds %zu bytes, not %zu\n", path, bytes.size(), size);
    return false;
  }
  return true;
}

void Array(std::string& out, const char* declaration, const std::vector<uint8_t>& bytes) {
  out += "alignas(16) const uint8_t ";
  out += declaration;
  out += " = {";
  // The longest text is a newline, three digits and a comma, as for 255 at the start of a row:
  // five characters and the terminator.
  char number[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(number, sizeof number, "%s%u,", i % 24 ? "" : "\n", unsigned(bytes[i]));
    out += number;
  }
  out += "\n};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: embed_blobs OUT.cpp PICTURE1 MODULE FONT PICTURE2\n");
    return 2;
  }
  std::vector<uint8_t> picture1, module, font, picture2;
  if (!Read(argv[2], RixPictureSize, picture1) || !Read(argv[3], ModuleImageSize, module) ||
      !Read(argv[4], FontImageSize, font) || !Read(argv[5], RixPictureSize, picture2))
    return 1;
  for (const auto* p : {&picture1, &picture2})
    if (std::memcmp(p->data(), "RIX3", 4) != 0) {
      std::fprintf(stderr, "embed_blobs: a picture is not in the RIX3 layout\n");
      return 1;
    }
  // Font8x8Image points 19886 bytes into this block, so the font must follow with no gap.
  module.insert(module.end(), font.begin(), font.end());
  // The include is needed for linking: a const array is private to its source file unless an
  // extern declaration comes first.
  std::string out = "// Made by embed_blobs from the generated artwork.\n#include \"assets/assets.h\"\n\n";
  Array(out, "RixPicture1[RixPictureSize]", picture1);
  Array(out, "ModuleAndFont[ModuleImageSize + FontImageSize]", module);
  Array(out, "RixPicture2[RixPictureSize]", picture2);
  std::ofstream file(argv[1], std::ios::binary);
  file << out;
  // Flushing pushes the last buffered bytes out, so a full disk is noticed here, as is an output
  // that never opened.
  if (!file.flush()) {
    std::fprintf(stderr, "embed_blobs: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
