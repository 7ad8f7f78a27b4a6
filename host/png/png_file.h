#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// Turns 8-bit RGB pictures into the bytes of PNG files, one after another,
// keeping the encoder's memory (a few hundred KiB of deflate state) for the
// next picture: a capture encodes thousands, and giving that memory back to
// the system after each one cost a fifth of the capture's time.
class PngEncoder {
 public:
  PngEncoder();
  ~PngEncoder();
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // The PNG's bytes replace those in out. Throws std::runtime_error.
  void Encode(int width, int height, const uint8_t* rgb, std::vector<uint8_t>& out);

  struct Memory;   // the blocks libpng and zlib were given

 private:
  std::unique_ptr<Memory> memory_;
};

// An 8-bit RGB picture as the bytes of a PNG file, with an encoder of its
// own. Throws std::runtime_error on failure.
std::vector<uint8_t> EncodePngRgb(int width, int height, const uint8_t* rgb);

// An 8-bit RGB picture into a PNG file, as WriteFileWhole writes.
void WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb);

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};
// Reads an 8-bit RGB (or RGBA, alpha dropped) PNG; for tests and tools.
RgbImage ReadPngRgb(const std::string& path);

}  // namespace host
