#include "gfx/text.h"

#include <algorithm>

#include "gfx/draw.h"
#include "gfx/font.h"

namespace {

bool Ink(uint8_t glyph, int row, int bit) { return bit >= 0 && bit <= 7 && (Font8x8[8 * glyph + row] >> bit & 1); }

}  // namespace

void DrawGlyphColumn(int16_t glyph, int16_t bit, int16_t x, int16_t y, int16_t colour) {
  for (int16_t i = 0; i < 16; ++i) {
    if (!Ink(uint8_t(glyph), i / 2, bit)) continue;
    const int16_t row = int16_t(y + i);
    if (i % 2 == 0) {
      const uint16_t at = uint16_t(320 * uint16_t(row) + uint16_t(x) - 1);
      VgaScreen[at] = uint8_t(colour);
      VgaScreen[uint16_t(at + 1)] = uint8_t(colour);
    } else {
      PutPixel(x, row, colour, VgaScreen);
    }
  }
}

void DrawBigGlyph(int16_t x, int16_t y, int16_t scaleX, int16_t scaleY, int16_t colour, int16_t glyph, Target target,
                  int16_t stride, int16_t gradient) {
  uint8_t ink = uint8_t(colour);
  for (int16_t r = 0; r < 8; ++r) {
    for (int16_t c = 0; c < 8; ++c) {
      if (!Ink(uint8_t(glyph), r, 7 - c)) continue;
      const int16_t top = int16_t(y + r * scaleY + 1), left = int16_t(x + c * scaleX + 1);
      for (int16_t row = top; row < top + scaleY; ++row)
        machine::FillBytes(target, uint16_t(uint16_t(row) * uint16_t(stride) + uint16_t(left)), ink,
                           uint16_t(std::max<int16_t>(scaleX, 0)));
    }
    if (uint8_t(gradient)) --ink;
  }
}

void DrawBigText(std::string_view text, int16_t x, int16_t y, int16_t scaleX, int16_t scaleY, int16_t upperColour,
                 int16_t otherColour, Target target, int16_t stride, int16_t gradient) {
  for (unsigned char ch : text.substr(0, 255)) {
    const int16_t colour = ch >= 65 && ch <= 90 ? upperColour : otherColour;
    DrawBigGlyph(x, y, scaleX, scaleY, colour, ch, target, stride, gradient);
    x = int16_t(x + 8 * scaleX);
  }
}
