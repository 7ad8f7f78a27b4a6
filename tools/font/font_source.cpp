#include "tools/font/font_source.h"

#include <sstream>

namespace font {

namespace {

bool IsRow(const std::string& line) {
  if (line.size() != 8) return false;
  for (char c : line)
    if (c != '#' && c != '.') return false;
  return true;
}

uint8_t RowBits(const std::string& row) {
  uint8_t bits = 0;
  for (int i = 0; i < 8; ++i)
    if (row[i] == '#') bits |= uint8_t(0x80 >> i);
  return bits;
}

std::string Where(const std::string& name, int line) { return name + ":" + std::to_string(line) + ": "; }

}  // namespace

bool ParseGlyphs(const std::string& text, const std::string& name, FontBytes& font, GlyphSet& defined,
                 std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  int glyph = -1, rows = 0, headerLine = 0;
  auto unfinished = [&] {
    error = Where(name, headerLine) + "glyph " + std::to_string(glyph) + " has " + std::to_string(rows) +
            " rows, not 8";
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (IsRow(line)) {
      if (glyph < 0 || rows == GlyphRows) {
        error = Where(name, lineNo) + "a row outside a glyph (a glyph has 8 rows)";
        return false;
      }
      font[glyph * GlyphRows + rows++] = RowBits(line);
      continue;
    }
    size_t used = 0;
    int code = -1;
    try {
      code = std::stoi(line, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used == 0 || (used < line.size() && line[used] != ' ')) {
      error = Where(name, lineNo) + "expected a row of 8 '#' or '.', or \"<code> <name>\": " + line;
      return false;
    }
    if (glyph >= 0 && rows != GlyphRows) return unfinished();
    if (code < 0 || code >= GlyphCount) {
      error = Where(name, lineNo) + "glyph code " + std::to_string(code) + " is outside 0..255";
      return false;
    }
    if (defined[code]) {
      error = Where(name, lineNo) + "glyph " + std::to_string(code) + " is given twice";
      return false;
    }
    defined[code] = true;
    glyph = code;
    rows = 0;
    headerLine = lineNo;
  }
  if (glyph >= 0 && rows != GlyphRows) return unfinished();
  return true;
}

bool BuildFont(const std::array<std::string, 2>& texts, const std::array<std::string, 2>& names, FontBytes& font,
               std::string& error) {
  font.fill(0);
  GlyphSet defined{};
  for (size_t i = 0; i < texts.size(); ++i)
    if (!ParseGlyphs(texts[i], names[i], font, defined, error)) return false;
  for (int g = FirstDrawnGlyph; g <= LastDrawnGlyph; ++g)
    if (defined[g]) {
      error = "glyph " + std::to_string(g) + " is drawn by the tool and must not be given by hand";
      return false;
    }
  DrawRuledGlyphs(font, defined);
  std::string missing;
  for (int g = 0; g < GlyphCount; ++g)
    if (!defined[g]) missing.append(" ").append(std::to_string(g));
  if (!missing.empty()) {
    error = "glyphs missing from the sources:" + missing;
    return false;
  }
  return true;
}

}  // namespace font
