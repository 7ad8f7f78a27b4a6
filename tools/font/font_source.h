// The font as text: each glyph is a line "<code> <name>" followed by eight
// rows of eight '#' (ink) or '.' (paper), top row first, leftmost pixel first.
// Lines starting with ';' are comments; blank lines are ignored.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace font {

constexpr int GlyphCount = 256;
constexpr int GlyphRows = 8;
constexpr int FontBytesSize = GlyphCount * GlyphRows;   // glyph g's row r is byte 8g + r

using FontBytes = std::array<uint8_t, FontBytesSize>;
using GlyphSet = std::array<bool, GlyphCount>;

// Adds the glyphs of one source text to font and marks them in defined. A
// malformed line, a glyph with fewer than eight rows or a glyph given twice
// makes the result false, with error naming the source and the line.
bool ParseGlyphs(const std::string& text, const std::string& sourceName, FontBytes& font, GlyphSet& defined,
                 std::string& error);

// The shade, box-drawing and block glyphs are drawn in code, not by hand.
constexpr int FirstDrawnGlyph = 176;
constexpr int LastDrawnGlyph = 223;
void DrawRuledGlyphs(FontBytes& font, GlyphSet& defined);

// The whole font from its sources: every glyph must be given exactly once,
// and none of the ruled glyphs by hand.
bool BuildFont(const std::array<std::string, 2>& texts, const std::array<std::string, 2>& names, FontBytes& font,
               std::string& error);

}  // namespace font
