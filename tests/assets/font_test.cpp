// The generated font, and the reading of its text source.
#include <gtest/gtest.h>

#include <set>

#include "tests/assets/asset_files.h"
#include "tools/font/font_source.h"

namespace {

std::vector<uint8_t> Font() { return ReadBytes(std::string(ASSET_DIR) + "/font.bin"); }

std::vector<uint8_t> Glyph(const std::vector<uint8_t>& font, int g) {
  return {font.begin() + 8 * g, font.begin() + 8 * g + 8};
}

bool Blank(const std::vector<uint8_t>& glyph) {
  for (uint8_t row : glyph)
    if (row) return false;
  return true;
}

bool Ink(const std::vector<uint8_t>& font, int g, int row, int column) { return font[8 * g + row] >> (7 - column) & 1; }

}  // namespace

TEST(Font, HasEveryGlyphInPlace) {
  const auto font = Font();
  ASSERT_EQ(font.size(), 2048u);
  for (int g : {0, 32, 255}) EXPECT_TRUE(Blank(Glyph(font, g))) << g;
  for (uint8_t row : Glyph(font, 219)) EXPECT_EQ(row, 0xFF);
  std::set<std::vector<uint8_t>> seen;
  for (int g = 33; g <= 126; ++g) {
    EXPECT_FALSE(Blank(Glyph(font, g))) << "printable glyph " << g << " is empty";
    EXPECT_TRUE(seen.insert(Glyph(font, g)).second) << "glyph " << g << " repeats an earlier one";
  }
  for (int g = 1; g <= 254; ++g) {
    if (g == 32) continue;
    EXPECT_FALSE(Blank(Glyph(font, g))) << "glyph " << g << " is empty";
  }
}

// The caption writer draws a glyph's rightmost column one pixel past the last
// column of the screen for the last character of its longest line, and the
// scaled text sets letters side by side: the letters, digits and brackets
// keep that column empty.
TEST(Font, CaptionGlyphsKeepTheirRightColumnEmpty) {
  const auto font = Font();
  ASSERT_EQ(font.size(), 2048u);
  std::string glyphs = "[]";
  for (char c = 'A'; c <= 'Z'; ++c) glyphs += {c, char(c + 32)};
  for (char c = '0'; c <= '9'; ++c) glyphs += c;
  for (char c : glyphs)
    for (int r = 0; r < 8; ++r) EXPECT_FALSE(Ink(font, uint8_t(c), r, 7)) << "'" << c << "' row " << r;
}

TEST(Font, ShadesGrowDarker) {
  const auto font = Font();
  ASSERT_EQ(font.size(), 2048u);
  auto inked = [&](int g) {
    int n = 0;
    for (int r = 0; r < 8; ++r) n += __builtin_popcount(font[8 * g + r]);
    return n;
  };
  EXPECT_EQ(inked(176), 16);
  EXPECT_EQ(inked(177), 32);
  EXPECT_EQ(inked(178), 48);
  EXPECT_EQ(inked(220), 32);   // half blocks
  EXPECT_EQ(inked(223), 32);
}

// A box-drawing glyph meets its neighbours: an arm leaves the cell through
// the middle of its edge, a single line at pixels 3 and 4, a double one at
// 2 and 5; an edge without an arm is empty.
TEST(Font, BoxDrawingArmsMeetTheirNeighbours) {
  const auto font = Font();
  ASSERT_EQ(font.size(), 2048u);
  // Glyphs 179..218: weights of the up, down, left and right arms.
  const char* arms[40] = {"1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220", "2020",
                          "2010", "1020", "0110", "1001", "1011", "0111", "1101", "0011", "1111", "1102",
                          "2201", "2002", "0202", "2022", "0222", "2202", "0022", "2222", "1022", "2011",
                          "0122", "0211", "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101"};
  for (int i = 0; i < 40; ++i) {
    const int g = 179 + i;
    for (int side = 0; side < 4; ++side) {
      std::set<int> want;
      if (arms[i][side] == '1') want = {3, 4};
      if (arms[i][side] == '2') want = {2, 5};
      std::set<int> got;
      for (int k = 0; k < 8; ++k) {
        const bool ink = side == 0   ? Ink(font, g, 0, k)
                         : side == 1 ? Ink(font, g, 7, k)
                         : side == 2 ? Ink(font, g, k, 0)
                                     : Ink(font, g, k, 7);
        if (ink) got.insert(k);
      }
      EXPECT_EQ(got, want) << "glyph " << g << ", side " << "udlr"[side];
    }
  }
}

TEST(FontSource, BuildsTheFontFromRowsOfPixels) {
  std::string text = "; a comment\n\n65 A\n";
  text += "#......#\n";
  for (int r = 1; r < 8; ++r) text += "........\n";
  font::FontBytes bytes{};
  font::GlyphSet defined{};
  std::string error;
  ASSERT_TRUE(font::ParseGlyphs(text, "t.txt", bytes, defined, error)) << error;
  EXPECT_TRUE(defined[65]);
  EXPECT_EQ(bytes[8 * 65], 0x81);
  EXPECT_EQ(bytes[8 * 65 + 1], 0);
}

TEST(FontSource, ReportsFaultsWithTheirLine) {
  const std::string rows8 = "........\n........\n........\n........\n........\n........\n........\n........\n";
  struct Case {
    std::string text, message;
  };
  const Case cases[] = {
      {"65 A\n........\n", "t.txt:1: glyph 65 has 1 rows, not 8"},
      {"65 A\n" + rows8 + "66 B\n.......\n", "t.txt:11: expected a row"},
      {"65 A\n" + rows8 + "65 A again\n" + rows8, "t.txt:10: glyph 65 is given twice"},
      {"300 big\n" + rows8, "t.txt:1: glyph code 300 is outside 0..255"},
      {"........\n", "t.txt:1: a row outside a glyph"},
      {"65 A\n" + rows8 + "........\n", "t.txt:10: a row outside a glyph"},
      {"65 A\n....#...\n66 B\n" + rows8, "t.txt:1: glyph 65 has 1 rows"},
  };
  for (const Case& c : cases) {
    font::FontBytes bytes{};
    font::GlyphSet defined{};
    std::string error;
    EXPECT_FALSE(font::ParseGlyphs(c.text, "t.txt", bytes, defined, error)) << c.text;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
  }
}

TEST(FontSource, WholeFontNeedsEveryGlyphOnceAndNoRuledOnes) {
  const std::string rows8 = "........\n........\n........\n........\n........\n........\n........\n........\n";
  std::string all, allButOne, withRuled;
  for (int g = 0; g < 256; ++g) {
    if (g >= font::FirstDrawnGlyph && g <= font::LastDrawnGlyph) continue;
    all += std::to_string(g) + " g\n" + rows8;
    if (g != 65) allButOne += std::to_string(g) + " g\n" + rows8;
  }
  withRuled = all + "200 by hand\n" + rows8;
  font::FontBytes bytes{};
  std::string error;
  EXPECT_TRUE(font::BuildFont({all, ""}, {"a", "b"}, bytes, error)) << error;
  EXPECT_FALSE(font::BuildFont({allButOne, ""}, {"a", "b"}, bytes, error));
  EXPECT_EQ(error, "glyphs missing from the sources: 65");
  EXPECT_FALSE(font::BuildFont({withRuled, ""}, {"a", "b"}, bytes, error));
  EXPECT_EQ(error, "glyph 200 is drawn by the tool and must not be given by hand");
}
