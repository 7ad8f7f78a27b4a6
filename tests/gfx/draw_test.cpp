/*
 * Draws pixels, lines and runs and compares the set of changed offsets with one worked out by
 * hand, so a stray pixel fails a test as well as a missing one. Rules that recur are end points
 * left out, coordinates compared as unsigned, and offsets kept to 16 bits. The target is cleared
 * between cases, since the comparison covers whatever was written before it.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "gfx/draw.h"
#include "tests/gfx/gfx_fixture.h"

using Offsets = std::set<uint16_t>;

TEST_F(Gfx, PutPixelWritesOneToTheLeftWithinItsBounds) {
  struct Case {
    int16_t x, y;
    Offsets written;
  };
  // Accepted x runs from 1 to 319 and y from 1 to 200. The offset is 320 * y + x - 1, so (5, 200)
  // gives 64004, in the margin row below the picture.
  const Case cases[] = {{1, 1, {320}},  {5, 200, {64004}}, {319, 5, {At(318, 5)}}, {0, 5, {}},
                        {320, 5, {}},   {5, 0, {}},        {5, 201, {}},           {-3, 5, {}}};
  for (const Case& c : cases) {
    Clear(VgaScreen);
    PutPixel(c.x, c.y, 7, VgaScreen);
    EXPECT_EQ(Written(VgaScreen), c.written) << c.x << "," << c.y;
    if (!c.written.empty()) {
      EXPECT_EQ(GetPixel(c.x, c.y, VgaScreen), 7) << "GetPixel reads what PutPixel wrote";
    }
  }
  VgaScreen[At(319, 4)] = 9;
  EXPECT_EQ(GetPixel(0, 5, VgaScreen), 9) << "x = 0 reads the end of the previous row";
}

TEST_F(Gfx, LinesLeaveOutTheirEndPoint) {
  struct Case {
    const char* what;
    int16_t x1, y1, x2, y2;
    Offsets written;
  };
  // A line of one point is the exception to the left-out end: it still writes its pixel, which the
  // overflow test below depends on.
  const Case cases[] = {
      {"short run", 0, 0, 3, 0, {0, 1, 2}},
      {"one point", 10, 10, 10, 10, {At(10, 10)}},
      {"tie steps y-major", 0, 0, 4, 4, {At(0, 0), At(1, 1), At(2, 2), At(3, 3)}},
      {"negative x fail the unsigned test", -5, 10, 5, 10, {At(0, 10), At(1, 10), At(2, 10), At(3, 10), At(4, 10)}},
      {"row 200 is the margin", 7, 199, 7, 202, {At(7, 199), At(7, 200)}},
      {"x-major slope", 0, 0, 6, 2, {At(0, 0), At(1, 0), At(2, 1), At(3, 1), At(4, 1), At(5, 2)}},
      {"backwards", 3, 5, 0, 5, {At(3, 5), At(2, 5), At(1, 5)}},
      {"x 320 fails", 318, 3, 322, 3, {At(318, 3), At(319, 3)}},
  };
  for (const Case& c : cases) {
    Clear(PageC);
    DrawLine(c.x1, c.y1, c.x2, c.y2, 5, PageC);
    EXPECT_EQ(Written(PageC), c.written) << c.what;
  }
}

TEST_F(Gfx, ClosedOutlineTouchesEachCornerOnce) {
  Clear(VgaScreen);
  const int16_t p[4][2] = {{10, 10}, {30, 14}, {26, 40}, {8, 33}};
  // An edge leaves out its end corner, which is the start of the next edge, so the adding line
  // meets each corner once.
  for (int k = 0; k < 4; ++k) AddLine(p[k][0], p[k][1], p[(k + 1) % 4][0], p[(k + 1) % 4][1], 1, VgaScreen);
  for (uint16_t at : Written(VgaScreen)) ASSERT_EQ(VgaScreen[at], uint8_t(Blank + 1)) << at << " added twice";
  for (auto& c : p) EXPECT_EQ(VgaScreen[At(c[0], c[1])], uint8_t(Blank + 1));
}

TEST_F(Gfx, AddLineWrapsAnOverflowToColour20) {
  // The pairs are {pixel before, amount added} and {pixel after, unused}: 250 + 11 = 261 passes
  // 255 and gives 20, while 244 + 11 = 255 still fits.
  const std::pair<uint8_t, uint8_t> cases[][2] = {{{250, 11}, {20, 0}}, {{244, 11}, {255, 0}}, {{0, 255}, {255, 0}}};
  for (const auto& c : cases) {
    PageC[At(4, 4)] = c[0].first;
    AddLine(4, 4, 4, 4, c[0].second, PageC);
    EXPECT_EQ(PageC[At(4, 4)], c[1].first) << int(c[0].first) << " + " << int(c[0].second);
  }
}

TEST_F(Gfx, RunsAndBoxesCoverTheirHalfOpenRanges) {
  auto Row = [](int y, int from, int to) {
    Offsets s;
    for (int x = from; x <= to; ++x) s.insert(At(x, y));
    return s;
  };
  HLine(0, 320, 3, 1, VgaScreen);
  EXPECT_EQ(Written(VgaScreen), Row(3, 0, 319));
  Clear(VgaScreen);
  HLine(5, 5, 3, 1, VgaScreen);
  EXPECT_TRUE(Written(VgaScreen).empty());
  HLine(10, 4, 3, 1, VgaScreen);
  // A reversed run also leaves out its second argument: 10 to 4 covers columns 5 to 10.
  EXPECT_EQ(Written(VgaScreen), Row(3, 5, 10));
  Clear(VgaScreen);
  HLine(-1, 2, 3, 1, VgaScreen);   // -1 is 65535 unsigned: columns 3..65535
  EXPECT_EQ(Written(VgaScreen).size(), 65533u);
  Clear(VgaScreen);
  FillBox(94, 1, 100, 10, 2, VgaScreen);
  Offsets box;
  for (int y = 1; y <= 9; ++y)
    for (uint16_t at : Row(y, 94, 99)) box.insert(at);
  EXPECT_EQ(Written(VgaScreen), box);
  Clear(VgaScreen);
  ScreenVLine(319, 100, 100, 2);
  EXPECT_EQ(Written(VgaScreen).size(), 100u);
  EXPECT_EQ(*Written(VgaScreen).rbegin(), At(319, 199));
}

TEST_F(Gfx, OffsetsWrapInsideTheTarget) {
  // Row 204 starts at 65280: a run of 320 ends at offset 63 of the window.
  HLine(0, 320, 204, 3, PageA);
  // Of the 320 pixels, 256 fill offsets 65280 to 65535 and 64 wrap round to 0 to 63; the first
  // lands 65280 - 64000 = 1280 bytes into PageB.
  EXPECT_EQ(PageB[65280 - 64000], 3) << "PageA's margin is the start of PageB";
  EXPECT_EQ(PageA[63], 3);
  EXPECT_EQ(PageA[64], Blank);
  DrawLine(0, 200, 0, 201, 4, VgaScreen);
  EXPECT_EQ(VgaScreen[64000], 4);
}
