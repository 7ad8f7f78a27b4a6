#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Writes an 8-bit RGB picture. The file appears under its name only once it
// is complete. Throws std::runtime_error on failure.
void WritePngRgb(const std::string& path, int width, int height, const uint8_t* rgb);

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};
// Reads an 8-bit RGB (or RGBA, alpha dropped) PNG; for tests and tools.
RgbImage ReadPngRgb(const std::string& path);

}  // namespace host
