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
  s.height = int(lines.size()) * (Glyph + Border) + Border;
  s.argb.assign(size_t(s.width) * size_t(s.height), Band);
  for (size_t n = 0; n < lines.size(); ++n) {
    const int top = Border + int(n) * (Glyph + Border);
    for (size_t i = 0; i < lines[n].size(); ++i) {
      const uint8_t* glyph = Font8x8Image + Glyph * uint8_t(lines[n][i]);
      for (int y = 0; y < Glyph; ++y)
        for (int x = 0; x < Glyph; ++x)
          if (glyph[y] & (0x80 >> x)) s.argb[size_t((top + y) * s.width + Glyph * int(i + 1) + x)] = Ink;
    }
  }
  return s;
}

}  // namespace host
