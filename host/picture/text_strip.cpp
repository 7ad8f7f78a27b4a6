#include "host/picture/text_strip.h"

#include "assets/assets.h"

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
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = Font8x8Image + Glyph * uint8_t(text[i]);
    for (int y = 0; y < Glyph; ++y)
      for (int x = 0; x < Glyph; ++x)
        if (glyph[y] & (0x80 >> x)) s.argb[size_t((Border + y) * s.width + Glyph * int(i + 1) + x)] = Ink;
  }
  return s;
}

}  // namespace host
