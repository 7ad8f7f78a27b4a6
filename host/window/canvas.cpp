#include "host/window/canvas.h"

#include <algorithm>

#include "assets/assets.h"
#include "host/picture/blend.h"

namespace host {

Canvas::Canvas(std::vector<uint32_t>& argb, int width, int height) : argb_(argb), w_(width), h_(height) {
  argb_.assign(size_t(w_) * size_t(h_), 0);
}

void Canvas::Fill(int x, int y, int w, int h, uint32_t colour) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, w_), y1 = std::min(y + h, h_);
  const uint32_t a = colour >> 24, weight = a + (a >> 7);
  for (int j = y0; j < y1; ++j)
    for (int i = x0; i < x1; ++i) {
      uint32_t& p = argb_[size_t(j) * size_t(w_) + size_t(i)];
      const uint32_t under = p >> 24;
      p = (Blend(p, colour, weight) & 0xFFFFFF) | std::max(under, a) << 24;
    }
}

int Canvas::Text(int x, int y, int k, std::string_view text, uint32_t colour) {
  for (const char c : text) {
    const uint8_t* glyph = Font8x8Image + 8 * uint8_t(c);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col)) Fill(x + col * k, y + row * k, k, k, colour);
    x += 8 * k;
  }
  return x;
}

}  // namespace host
