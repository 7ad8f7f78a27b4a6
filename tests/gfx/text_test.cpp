#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "gfx/font.h"
#include "gfx/text.h"
#include "tests/gfx/gfx_fixture.h"

namespace {

// A glyph with known ink, eight row bytes, bit 7 leftmost.
const uint8_t TestGlyph[8] = {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00};

class Text : public Gfx {
 protected:
  void SetUp() override {
    Gfx::SetUp();
    std::memset(Font8x8, 0, sizeof Font8x8);
    for (uint8_t g : {uint8_t('G'), uint8_t('r'), uint8_t(3)}) std::memcpy(Font8x8 + 8 * g, TestGlyph, 8);
  }
};

}  // namespace

TEST_F(Text, GlyphColumnIsTwoWideAboveOneWide) {
  DrawGlyphColumn('G', 3, 100, 50, 10);   // bit 3: rows 0..6 of the glyph, not row 7
  std::set<uint16_t> want;
  for (int r = 0; r < 8; ++r)
    if (TestGlyph[r] & 8) {
      want.insert(At(99, 50 + 2 * r));
      want.insert(At(100, 50 + 2 * r));
      want.insert(At(99, 51 + 2 * r));
    }
  EXPECT_EQ(Written(VgaScreen), want);
  Clear(VgaScreen);
  DrawGlyphColumn('G', 7, 100, 50, 10);   // bit 7 of every row is clear
  EXPECT_TRUE(Written(VgaScreen).empty());
  DrawGlyphColumn('G', 4, 0, 0, 10);      // the odd rows go through PutPixel, which refuses x = 0
  for (uint16_t at : Written(VgaScreen)) EXPECT_EQ((at + 1) / 320 % 2, 0) << at;
}

TEST_F(Text, GreetsCoversItsBlocksWithAGradient) {
  std::memcpy(Font8x8 + 8 * 'e', TestGlyph, 8);
  std::memcpy(Font8x8 + 8 * 't', TestGlyph, 8);
  std::memcpy(Font8x8 + 8 * 's', TestGlyph, 8);
  DrawBigText("Greets", 30, 30, 6, 6, 30, 30, VgaScreen, 320, 1);
  const auto written = Written(VgaScreen);
  for (uint16_t at : written) {
    const int x = at % 320, y = at / 320;
    ASSERT_GE(x, 31);
    ASSERT_LE(x, 318);
    ASSERT_GE(y, 31);
    ASSERT_LE(y, 78);
    ASSERT_EQ(VgaScreen[at], 30 - (y - 31) / 6) << x << "," << y;
    const int glyphCol = (x - 31) % 48 / 6, glyphRow = (y - 31) / 6;
    ASSERT_TRUE(TestGlyph[glyphRow] >> (7 - glyphCol) & 1) << x << "," << y;
  }
  int ink = 0;
  for (uint8_t b : TestGlyph) ink += __builtin_popcount(b);
  EXPECT_EQ(written.size(), size_t(6 * ink * 36));
}

TEST_F(Text, GradientWrapsAndEveryGlyphRestarts) {
  std::memset(Font8x8 + 8 * 'x', 0xFF, 8);
  DrawBigText("xx", 0, 0, 1, 1, 9, 3, PageA, 320, 1);
  for (int r = 0; r < 8; ++r) {
    EXPECT_EQ(PageA[At(1, 1 + r)], uint8_t(3 - r)) << "3, 2, 1, 0, 255, ...";
    EXPECT_EQ(PageA[At(9, 1 + r)], uint8_t(3 - r)) << "second glyph";
  }
  Clear(PageA);
  DrawBigText("x x", 0, 0, 0, 4, 9, 3, PageA, 320, 0);
  EXPECT_TRUE(Written(PageA).empty()) << "scale 0 draws nothing";
  DrawBigText(" x", 0, 0, 2, 2, 9, 3, PageA, 320, 0);
  EXPECT_EQ(*Written(PageA).begin(), At(17, 1)) << "a space advances 8 * scaleX";
  EXPECT_EQ(PageA[At(17, 1)], 3) << "lower case takes the other colour";
}
