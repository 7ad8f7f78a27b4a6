/*
 * Paints lines of text into one ARGB pixel buffer: the band fills it first, then each glyph's set
 * bits overwrite it, so ink replaces the band instead of blending with it.
 */
#include "host/picture/text_strip.h"

#include <algorithm>

#include "assets/assets.h"

namespace host {

namespace {
constexpr int Glyph = 8;
constexpr int Border = 2;                 // rows above and below the glyphs, and between lines
constexpr uint32_t Band = 0xC0000000;     // black, 3/4 opaque
constexpr uint32_t Ink = 0xFFFFFFFF;
}  // namespace

TextStrip RenderTextStrip(std::string_view text) { return RenderTextStrip(std::vector<std::string>{std::string(text)}); }

TextStrip RenderTextStrip(const std::vector<std::string>& lines) {
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  TextStrip s;
  s.width = Glyph * int(longest + 2);
  // Each line adds ten rows and the last border closes the band: one line is 12 rows tall, two are
  // 22.
  s.height = int(lines.size()) * (Glyph + Border) + Border;
  s.argb.assign(size_t(s.width) * size_t(s.height), Band);
  for (size_t n = 0; n < lines.size(); ++n)
    for (size_t i = 0; i < lines[n].size(); ++i)
      DrawGlyph(s, Glyph * int(i + 1), Border + int(n) * (Glyph + Border), lines[n][i], Ink);
  return s;
}

void DrawGlyph(TextStrip& strip, int x, int y, char c, uint32_t ink) {
  // The cast keeps codes from 80h up from indexing before the font where char is signed.
  const uint8_t* glyph = Font8x8Image + Glyph * uint8_t(c);
  for (int row = 0; row < Glyph; ++row)
    for (int col = 0; col < Glyph; ++col)
      if (glyph[row] & (0x80 >> col)) strip.argb[size_t((y + row) * strip.width + x + col)] = ink;
}

}  // namespace host
