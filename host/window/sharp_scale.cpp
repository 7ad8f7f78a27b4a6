#include "host/window/sharp_scale.h"

#include <cstring>

#include "host/picture/frame.h"
#include "host/picture/blend.h"

namespace host {

namespace {

// Two rows mixed byte by byte as Blend does; every sum fits 16 bits, which
// lets the compiler do many bytes at a time.
void BlendRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, size_t pixels) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a);
  const auto* pb = reinterpret_cast<const uint8_t*>(b);
  auto* po = reinterpret_cast<uint8_t*>(out);
  const uint16_t wb = uint16_t(w), wa = uint16_t(256 - w);
  for (size_t i = 0; i < 4 * pixels; ++i) po[i] = uint8_t(uint16_t(pa[i] * wa + pb[i] * wb + 128) >> 8);
}

}  // namespace

void SharpScaler::Resize(int width, int height) {
  if (width == Width() && height == Height()) return;
  columns_ = SharpTaps(width, FrameWidth);
  rows_ = SharpTaps(height, FrameHeight);
  lines_.assign(size_t(FrameHeight) * size_t(width), 0);
}

void SharpScaler::Scale(const uint8_t* pixels, const machine::Palette& dac, uint32_t* out, int pitch) {
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) {
    const auto c = DacRgb(dac, uint8_t(i));
    lut[i] = 0xFF000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
  }
  const size_t width = columns_.size();
  for (int y = 0; y < FrameHeight; ++y) {
    const uint8_t* source = pixels + y * FrameWidth;
    uint32_t* line = lines_.data() + size_t(y) * width;
    for (size_t x = 0; x < width; ++x) {
      const SharpTap& t = columns_[x];
      const uint32_t a = lut[source[t.a]];
      line[x] = t.weight ? Blend(a, lut[source[t.b]], t.weight) : a;
    }
  }
  for (const SharpTap& t : rows_) {
    const uint32_t* a = lines_.data() + size_t(t.a) * width;
    if (t.weight == 0)
      std::memcpy(out, a, width * 4);
    else
      BlendRows(a, lines_.data() + size_t(t.b) * width, t.weight, out, width);
    out += pitch;
  }
}

}  // namespace host
