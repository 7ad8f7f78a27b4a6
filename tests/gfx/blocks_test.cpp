/*
 * Checks the span and block copies pixel by pixel against patterned sources: which source byte a
 * scaled copy picks, and which pixels a copy must leave alone. Scaled positions are 16.16 fixed
 * point, with a step of the source length shifted left by 16 and divided by the target length,
 * rounded down. Columns advance before reading and rows after, so expected columns use i + 1 and
 * expected rows j.
 */
#include <gtest/gtest.h>

#include <set>

#include "gfx/blocks.h"
#include "tests/gfx/gfx_fixture.h"

TEST_F(Gfx, StretchSpanReadsAfterAdvancing) {
  Pattern(PageA);
  const uint16_t from = 8 * 320;
  StretchSpan({PageA, 0}, from, 74, 74, 40, 172);
  for (int i = 0; i < 74; ++i) ASSERT_EQ(VgaScreen[At(40 + i, 172)], PageA[uint16_t(from + 1 + i)]) << i;
  EXPECT_EQ(Written(VgaScreen).size(), 74u);
  StretchSpan({PageA, 0}, from, 74, 37, 0, 10);
  for (int i = 0; i < 37; ++i) ASSERT_EQ(VgaScreen[At(i, 10)], PageA[uint16_t(from + 2 + 2 * i)]) << i;
  // Target pixel i shows byte ((i + 1) * step) >> 16 for an uneven step.
  StretchSpan({PageA, 100}, 0, 74, 90, 0, 20);
  // The step is 53884, a little over 0.82: pixel 0 still reads byte 0, pixel 1 reads byte 1, and
  // pixel 89 ends at byte 73, the last of the 74.
  const uint32_t step = (74u << 16) / 90;
  for (uint32_t i = 0; i < 90; ++i) ASSERT_EQ(VgaScreen[At(i, 20)], PageA[uint16_t(100 + ((i + 1) * step >> 16))]);
}

TEST_F(Gfx, StretchSpanRepeatThickensTheRowByAForwardCopy) {
  Pattern(VgaScreen);
  Pattern(PageB);
  std::vector<uint8_t> row101(VgaScreen.base + At(0, 101), VgaScreen.base + At(40, 101));
  StretchSpanRepeat({PageB, 127}, 0, 255, 280, 40, 100);
  for (int x = 40; x < 320; ++x) {
    ASSERT_EQ(VgaScreen[At(x, 100)], PageB[uint16_t(127 + ((x - 40 + 1) * ((255u << 16) / 280) >> 16))]);
    for (int y = 101; y <= 103; ++y) ASSERT_EQ(VgaScreen[At(x, y)], VgaScreen[At(x, 100)]) << x << "," << y;
  }
  // The copy writes 320 bytes ahead of where it reads, beginning at column 40, so what it finds in
  // columns 0 to 39 of row 101 is carried down to rows 102 to 104.
  for (int y = 102; y <= 104; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(VgaScreen[At(x, y)], row101[x]) << x << "," << y;
}

TEST_F(Gfx, ScaleBlockRepeatsRowsAndShiftsColumns) {
  static uint8_t picture[64778];
  for (size_t i = 0; i < sizeof picture; ++i) picture[i] = Varied(uint32_t(i));
  const SourcePointer pixels{machine::ImageWindow(picture, sizeof picture), 778};
  ScaleBlock(pixels, PageC, 0, 0, 320, 100, 320, 200, 0, 0);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      ASSERT_EQ(PageC[At(x, y)], pixels[uint16_t(320 * (y / 2) + x + 1)]) << "source row " << y / 2;
  EXPECT_EQ(PageC[64000], Blank);
  ScaleBlock(pixels, VgaScreen, 0, 0, 320, 100, 320, 100, 0, 0);
  for (int y = 0; y < 100; ++y) ASSERT_EQ(VgaScreen[At(319, y)], pixels[At(0, y + 1)]) << "next row's first pixel";
  Clear(VgaScreen);
  ScaleBlock(pixels, VgaScreen, 0, 0, 320, 100, 320, 137, 0, 0);
  const uint32_t stepY = (100u << 16) / 137;
  for (uint32_t j = 0; j < 137; ++j) ASSERT_EQ(VgaScreen[At(5, j)], pixels[uint16_t(320 * (j * stepY >> 16) + 6)]);
  EXPECT_EQ(Written(VgaScreen).size(), 320u * 137);
}

TEST_F(Gfx, BlockCopiesChangeExactlyTheirRectangle) {
  Pattern(PageA);
  CopyBlock(PageA, VgaScreen, 10, 20, 56, 67, 100, 50, 320);
  std::set<uint16_t> rect;
  for (int y = 0; y < 47; ++y)
    for (int x = 0; x < 46; ++x) {
      rect.insert(At(100 + x, 50 + y));
      ASSERT_EQ(VgaScreen[At(100 + x, 50 + y)], PageA[At(10 + x, 20 + y)]);
    }
  EXPECT_EQ(Written(VgaScreen), rect);
}

TEST_F(Gfx, MaskedCopySkipsTheKeyAndLowTargets) {
  for (int x = 0; x < 8; ++x) PageA[At(x, 0)] = uint8_t(x % 2 ? 1 : 254);   // key 1 every second pixel
  const uint8_t screen[8] = {64, 64, 63, 200, 0, 255, 64, 10};
  for (int x = 0; x < 8; ++x) VgaScreen[At(x, 5)] = screen[x];
  CopyBlockMasked(PageA, VgaScreen, 0, 0, 8, 1, 0, 5, 320, 1, 63);
  // Odd places hold the key in the source and stay. Of the even ones, 0 and 6 have 64 on the
  // screen, above the limit of 63, and take 254; the 63 and the 0 block the write.
  const uint8_t want[8] = {254, 64, 63, 200, 0, 255, 254, 10};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(VgaScreen[At(x, 5)], want[x]) << x;
}

TEST_F(Gfx, PageCopiesCoverTheirRows) {
  Pattern(PageC);
  CopyPageTop(PageC, PageA);
  // 60800 is 190 rows of 320, so the last ten rows stay as they were.
  EXPECT_EQ(PageA[60799], PageC[60799]);
  EXPECT_EQ(PageA[60800], Blank);
  CopyPage(PageC, VgaScreen);
  EXPECT_EQ(std::memcmp(VgaScreen.base, PageC.base, 64000), 0);
  EXPECT_EQ(VgaScreen[64000], Blank);
}
