// A 320x200 picture of colour indices with a 256-entry palette, and its RIX3
// file: "RIX3", width, height, palette type AFh, storage 0, 768 palette
// bytes (6-bit red, green, blue), then the 64000 pixels, top row first.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

constexpr int Width = 320;
constexpr int Height = 200;
constexpr int PaletteOffset = 10;
constexpr int PixelOffset = 778;
constexpr int RixSize = PixelOffset + Width * Height;   // 64778

struct Picture {
  std::array<uint8_t, 768> palette{};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(Width * Height, 0);

  uint8_t& At(int x, int y) { return pixels[y * Width + x]; }
  uint8_t At(int x, int y) const { return pixels[y * Width + x]; }
  void SetColour(int index, int r, int g, int b) {
    palette[index * 3] = uint8_t(r & 63);
    palette[index * 3 + 1] = uint8_t(g & 63);
    palette[index * 3 + 2] = uint8_t(b & 63);
  }
};

std::vector<uint8_t> RixBytes(const Picture& p);
// Reads a RIX3 file of 320x200 pixels; false with error set otherwise.
bool ReadRix(const std::string& path, Picture& p, std::string& error);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pictures
