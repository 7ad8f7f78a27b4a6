#include "host/picture/text_strip.h"

#include <algorithm>

#include "assets/assets.h"
#include "host/picture/blend.h"

namespace host {

namespace {
constexpr int Glyph = 8;
constexpr int Border = 2;                 // rows above and below the glyphs
constexpr uint32_t Band = 0xC0000000;     // black, 3/4 opaque
constexpr uint32_t Ink = 0xFFFFFFFF;
}  // namespace

TextStrip RenderTextStrip(std::string_view text) {
  TextStrip s;
  s.width = Glyph * int(text.size() + 2);
  s.height = Glyph + 2 * Border;
  s.argb.assign(size_t(s.width) * size_t(s.height), Band);
  for (size_t i = 0; i < text.size(); ++i) DrawGlyph(s, Glyph * int(i + 1), Border, text[i], Ink);
  return s;
}

void DrawGlyph(TextStrip& strip, int x, int y, char c, uint32_t ink) {
  const uint8_t* glyph = Font8x8Image + Glyph * uint8_t(c);
  for (int row = 0; row < Glyph; ++row)
    for (int col = 0; col < Glyph; ++col)
      if (glyph[row] & (0x80 >> col)) strip.argb[size_t((y + row) * strip.width + x + col)] = ink;
}

void BlendStrip(const TextStrip& strip, const Box& box, int k, uint32_t* texels, int pitch) {
  for (int y = 0; y < box.h; ++y) {
    const uint32_t* from = strip.argb.data() + size_t(y / k) * size_t(strip.width);
    uint32_t* to = texels + size_t(box.y + y) * size_t(pitch) + box.x;
    for (int x = 0; x < box.w; ++from) {
      const uint32_t a = *from >> 24, w = a + (a >> 7);   // 0..255 as 0..256
      for (const int end = std::min(x + k, box.w); x < end; ++x) to[x] = Blend(to[x], *from, w) | 0xFF000000u;
    }
  }
}

}  // namespace host
