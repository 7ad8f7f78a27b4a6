// Shades, box drawing and blocks: glyphs that must meet their neighbours on
// every side, so they are ruled rather than drawn.
#include "tools/font/font_source.h"

namespace font {

namespace {

using Cell = std::array<std::array<bool, 8>, 8>;   // [row][column]

void Store(FontBytes& font, GlyphSet& defined, int glyph, const Cell& cell) {
  for (int r = 0; r < 8; ++r) {
    uint8_t bits = 0;
    for (int c = 0; c < 8; ++c)
      if (cell[r][c]) bits |= uint8_t(0x80 >> c);
    font[glyph * GlyphRows + r] = bits;
  }
  defined[glyph] = true;
}

void Fill(Cell& cell, int r0, int r1, int c0, int c1) {
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) cell[r][c] = true;
}

// Line weights of the four arms of a box-drawing glyph: 0 none, 1 single, 2 double.
struct Arms {
  int up, down, left, right;
};

// Glyphs 179..218 in code page order.
constexpr Arms BoxArms[40] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0},
    {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1},
    {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1},
    {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},
};

// A single line is a two-pixel band through columns (or rows) 3 and 4. A
// double line is the outline of a band through 2..5: the double arms are
// filled as bands and only the pixels at the edge of their union are inked,
// which gives the inner and outer corners where double lines meet.
Cell BoxGlyph(const Arms& a) {
  const bool doubleV = a.up == 2 || a.down == 2;
  const bool doubleH = a.left == 2 || a.right == 2;
  Cell band{};
  // Double arms reach over the centre square when they meet another double
  // line, otherwise they stop at the edge of the single line they meet.
  if (a.up == 2) Fill(band, 0, doubleH ? 5 : 4, 2, 5);
  if (a.down == 2) Fill(band, doubleH ? 2 : 3, 7, 2, 5);
  if (a.left == 2) Fill(band, 2, 5, 0, doubleV ? 5 : 4);
  if (a.right == 2) Fill(band, 2, 5, doubleV ? 2 : 3, 7);
  auto inBand = [&](int r, int c) {
    r = r < 0 ? 0 : r > 7 ? 7 : r;   // the band goes on past the cell's edge
    c = c < 0 ? 0 : c > 7 ? 7 : c;
    return band[r][c];
  };
  Cell cell{};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      if (!band[r][c]) continue;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
          if (!inBand(r + dr, c + dc)) cell[r][c] = true;
    }
  // A single arm stops at the near line of a double band that runs straight
  // across it, unless the opposite single arm continues through; otherwise it
  // reaches the far line.
  if (a.up == 1) Fill(cell, 0, doubleH ? (a.left == 2 && a.right == 2 && a.down == 0 ? 2 : 5) : 4, 3, 4);
  if (a.down == 1) Fill(cell, doubleH ? (a.left == 2 && a.right == 2 && a.up == 0 ? 5 : 2) : 3, 7, 3, 4);
  if (a.left == 1) Fill(cell, 3, 4, 0, doubleV ? (a.up == 2 && a.down == 2 && a.right == 0 ? 2 : 5) : 4);
  if (a.right == 1) Fill(cell, 3, 4, doubleV ? (a.up == 2 && a.down == 2 && a.left == 0 ? 5 : 2) : 3, 7);
  return cell;
}

// Light, medium and dark shade: a quarter, half and three quarters inked.
Cell Shade(int level) {
  Cell cell{};
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const bool quarter = (c + 2 * (r % 2)) % 4 == 0;
      const bool half = (c + r) % 2 == 0;
      cell[r][c] = level == 1 ? quarter : level == 2 ? half : !((c + 2 * (r % 2) + 2) % 4 == 0);
    }
  return cell;
}

}  // namespace

void DrawRuledGlyphs(FontBytes& font, GlyphSet& defined) {
  for (int level = 1; level <= 3; ++level) Store(font, defined, 175 + level, Shade(level));
  for (int i = 0; i < 40; ++i) Store(font, defined, 179 + i, BoxGlyph(BoxArms[i]));
  Cell full{}, lower{}, left{}, right{}, upper{};
  Fill(full, 0, 7, 0, 7);
  Fill(lower, 4, 7, 0, 7);
  Fill(left, 0, 7, 0, 3);
  Fill(right, 0, 7, 4, 7);
  Fill(upper, 0, 3, 0, 7);
  Store(font, defined, 219, full);
  Store(font, defined, 220, lower);
  Store(font, defined, 221, left);
  Store(font, defined, 222, right);
  Store(font, defined, 223, upper);
}

}  // namespace font
