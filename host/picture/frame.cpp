#include "host/picture/frame.h"

#include <cstdio>
#include <cstring>

namespace host {

std::array<uint8_t, 3> DacRgb(const machine::Palette& dac, uint8_t index) {
  return {Expand6(dac[index * 3]), Expand6(dac[index * 3 + 1]), Expand6(dac[index * 3 + 2])};
}

void FrameToRgb24(const uint8_t* pixels, const machine::Palette& dac, uint8_t* rgb) {
  // Each pixel is stored as four bytes, the fourth overwritten by the next
  // pixel; the last pixel is stored as three.
  uint8_t lut[256][4];
  for (int i = 0; i < 256; ++i) {
    const auto c = DacRgb(dac, uint8_t(i));
    lut[i][0] = c[0], lut[i][1] = c[1], lut[i][2] = c[2], lut[i][3] = 0;
  }
  for (int i = 0; i < FramePixels - 1; ++i, rgb += 3) std::memcpy(rgb, lut[pixels[i]], 4);
  std::memcpy(rgb, lut[pixels[FramePixels - 1]], 3);
}

namespace {

// Each pixel as one word, its colour's channels at these shifts.
void FrameToWords(const uint8_t* pixels, const machine::Palette& dac, uint32_t* out, int red, int blue) {
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    const auto c = DacRgb(dac, uint8_t(i));
    lut[i] = 0xFF000000u | uint32_t(c[0]) << red | uint32_t(c[1]) << 8 | uint32_t(c[2]) << blue;
  }
  for (int i = 0; i < FramePixels; ++i) out[i] = lut[pixels[i]];
}

}  // namespace

void FrameToArgb32(const uint8_t* pixels, const machine::Palette& dac, uint32_t* argb) {
  FrameToWords(pixels, dac, argb, 16, 0);
}

void FrameToRgba32(const uint8_t* pixels, const machine::Palette& dac, uint32_t* rgba) {
  FrameToWords(pixels, dac, rgba, 0, 16);
}

namespace {

std::string Numbered(const char* prefix, uint64_t retrace) {
  char name[48];
  std::snprintf(name, sizeof name, "%s-%06llu.png", prefix, static_cast<unsigned long long>(retrace));
  return name;
}

}  // namespace

std::string FrameFileName(uint64_t retrace) { return Numbered("frame", retrace); }

std::string ScreenshotFileName(uint64_t retrace) { return Numbered("daybreak", retrace); }

bool IsFrameFileName(const std::string& name) { return name.starts_with("frame-") && name.ends_with(".png"); }

}  // namespace host
