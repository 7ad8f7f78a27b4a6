// The two triangle fillers: which pixels a triangle covers, how its colours
// run, where it is cut, and the wrap-arounds that are part of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "objects/fill_triangle.h"
#include "tests/gfx/gfx_fixture.h"

namespace {

struct Corners {
  int16_t x1, y1, x2, y2, x3, y3, c1, c2, c3;
};

class Filler : public Gfx {
 protected:
  void SetUp() override {
    Gfx::SetUp();
    TriangleTarget = PageA;
  }

  static void Fill(const Corners& t) { FillTriangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.c1, t.c2, t.c3); }
  static void Zero(const Corners& t) { FillTriangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 0, 0, 0); }
  static void Add(const Corners& t) {
    FillTriangleAdditive(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.c1, t.c2, t.c3, PageA);
  }

  // Pixels written (of the whole 64 KiB window) and their values.
  static std::map<uint16_t, uint8_t> Pixels() {
    std::map<uint16_t, uint8_t> m;
    for (uint16_t at : Written(PageA)) m[at] = PageA[at];
    return m;
  }

  // Every offset a fill writes, whatever values it writes: drawn over two
  // different backgrounds, a written byte differs from at least one.
  template <class F>
  static std::vector<bool> Covered(F fill) {
    std::vector<bool> s(machine::WindowSize);
    for (uint8_t background : {uint8_t(0x11), uint8_t(0xEE)}) {
      std::memset(PageA.base, background, machine::WindowSize);
      fill();
      for (uint32_t i = 0; i < machine::WindowSize; ++i)
        if (PageA.base[i] != background) s[i] = true;
    }
    return s;
  }

  // The colour of pixel (x, y), or -1 when it was not written.
  static int At(int x, int y) {
    const uint8_t v = PageA[Gfx::At(x, y)];
    return v == Blank ? -1 : v;
  }
};

// Row y's written columns, first to last, or {} when none.
std::vector<int> Row(const std::map<uint16_t, uint8_t>& pixels, int y) {
  std::vector<int> xs;
  for (const auto& [at, v] : pixels)
    if (at / 320 == y && at < 64000) xs.push_back(at % 320);
  return xs;
}

// A small generator for tables of triangles.
struct Lcg {
  uint32_t s = 12345;
  int Next(int lo, int hi) {
    s = s * 1103515245u + 12345u;
    return lo + int((s >> 8) % uint32_t(hi - lo + 1));
  }
};

}  // namespace

// A flat top: rows 0..9, row k from column 0 to 10 - k, its colours stepping
// by ten from 0; the bottom row is left out.
TEST_F(Filler, SmallTriangleCoversItsRowsAndNotItsBottom) {
  Fill({0, 0, 10, 0, 0, 10, 0, 100, 0});
  const auto pixels = Pixels();
  EXPECT_EQ(pixels.size(), 65u);
  for (int y = 0; y < 10; ++y) {
    const auto xs = Row(pixels, y);
    ASSERT_EQ(xs.size(), size_t(11 - y)) << "row " << y;
    for (int x = 0; x <= 10 - y; ++x) EXPECT_EQ(At(x, y), 10 * x) << x << "," << y;
  }
  EXPECT_TRUE(Row(pixels, 10).empty());
}

TEST_F(Filler, CornerOrderDoesNotMatter) {
  const Corners shapes[] = {{0, 0, 10, 0, 0, 10, 0, 100, 0}, {5, -3, 60, 40, -20, 25, 10, 50, 90},
                            {100, 10, 101, 80, 300, 79, 20, 20, 20}, {-40, 150, 330, 190, 160, 260, 0, 60, 30}};
  for (const Corners& t : shapes) {
    Clear(PageA);
    Fill(t);
    const auto want = Pixels();
    ASSERT_FALSE(want.empty());
    const Corners orders[] = {{t.x1, t.y1, t.x3, t.y3, t.x2, t.y2, t.c1, t.c3, t.c2},
                              {t.x2, t.y2, t.x1, t.y1, t.x3, t.y3, t.c2, t.c1, t.c3},
                              {t.x2, t.y2, t.x3, t.y3, t.x1, t.y1, t.c2, t.c3, t.c1},
                              {t.x3, t.y3, t.x1, t.y1, t.x2, t.y2, t.c3, t.c1, t.c2},
                              {t.x3, t.y3, t.x2, t.y2, t.x1, t.y1, t.c3, t.c2, t.c1}};
    for (const Corners& o : orders) {
      Clear(PageA);
      Fill(o);
      std::set<uint16_t> got, wanted;
      for (const auto& [at, v] : Pixels()) got.insert(at);
      for (const auto& [at, v] : want) wanted.insert(at);
      EXPECT_EQ(got, wanted) << t.x1 << "," << t.y1;
    }
  }
}

TEST_F(Filler, DegenerateAndOffScreenTrianglesDrawNothing) {
  const Corners none[] = {
      {0, 50, 100, 50, 200, 50, 1, 2, 3},            // one row: the top is the bottom
      {70, 70, 70, 70, 70, 70, 9, 9, 9},             // one point
      {320, -500, 900, 100, 5000, 700, 1, 1, 1},     // all right of the screen, however large
      {-1, -500, -900, 100, -5000, 700, 1, 1, 1},    // all left of it
      {0, 200, 319, 250, 100, 300, 1, 1, 1},         // below
      {0, -100, 319, -50, 100, -1, 1, 1, 1},         // above: the bottom row -1 is left out
      {0, -100, 319, -50, 100, 0, 1, 1, 1},          // ends on row 0, which is its bottom row
  };
  for (const Corners& t : none) {
    Fill(t);
    Add(t);
    EXPECT_TRUE(Written(PageA).empty()) << t.x1 << "," << t.y1 << " " << t.x3 << "," << t.y3;
  }
}

// Cut at the top, the rows from 0 are those the whole triangle would have
// drawn there: the same triangle ten rows lower shows them ten rows lower.
TEST_F(Filler, TopEdgeCutKeepsTheEdgesAndColoursOfTheRowsBelow) {
  Fill({13, -10, 250, 20, 90, 50, 0, 120, 60});
  const auto cut = Pixels();
  Clear(PageA);
  Fill({13, 0, 250, 30, 90, 60, 0, 120, 60});
  const auto whole = Pixels();
  std::map<uint16_t, uint8_t> shifted;
  for (const auto& [at, v] : whole)
    if (at >= 3200) shifted[uint16_t(at - 3200)] = v;
  EXPECT_EQ(cut, shifted);
  EXPECT_FALSE(Row(cut, 0).empty());
  EXPECT_FALSE(Row(cut, 49).empty());
  EXPECT_TRUE(Row(cut, 50).empty());
  // Both parts above the screen: only the lower edge's rows from 0 show.
  Clear(PageA);
  Fill({13, -40, 250, -10, 90, 50, 0, 120, 60});
  const auto upperGone = Pixels();
  Clear(PageA);
  Fill({13, 0, 250, 30, 90, 90, 0, 120, 60});
  std::map<uint16_t, uint8_t> lowerRows;
  for (const auto& [at, v] : Pixels())
    if (at >= 12800) lowerRows[uint16_t(at - 12800)] = v;
  EXPECT_EQ(upperGone, lowerRows);
}

TEST_F(Filler, BottomEdgeCutEndsOnRow199) {
  Fill({10, 150, 300, 180, 40, 250, 5, 5, 5});
  const auto pixels = Pixels();
  EXPECT_FALSE(Row(pixels, 199).empty());
  for (const auto& [at, v] : pixels) EXPECT_LT(at, 64000) << "nothing in the margin";
  // The lower corner alone below: the upper part ends on row 199 as well.
  Clear(PageA);
  Fill({10, 150, 300, 230, 40, 250, 5, 5, 5});
  EXPECT_FALSE(Row(Pixels(), 199).empty());
  EXPECT_LT(*Written(PageA).rbegin(), 64000);
}

// Right of column 319 a row is cut; nothing is written at 320 or beyond,
// which would be the next row's first pixels.
TEST_F(Filler, RightEdgeCutStopsAtColumn319) {
  Fill({300, 10, 400, 10, 300, 11, 0, 100, 0});
  std::set<uint16_t> row;
  for (int x = 300; x <= 319; ++x) row.insert(Gfx::At(x, 10));
  EXPECT_EQ(Written(PageA), row);
  // Colours as in the uncut row: 300 + i gets i * 100 / 100.
  for (int x = 300; x <= 319; ++x) EXPECT_EQ(At(x, 10), x - 300);
  Clear(PageA);
  Fill({200, 10, 400, 10, 200, 11, 0, 0, 0});
  EXPECT_EQ(Written(PageA).size(), 120u);
  Clear(PageA);
  Fill({321, 10, 400, 10, 150, 11, 0, 0, 0});   // its one row starts at 321
  EXPECT_TRUE(Written(PageA).empty());
}

// A row that starts left of column 0 is written from its right end
// leftwards: the first pixel gets the right end's colour, each next one
// the step less.
TEST_F(Filler, LeftEdgeCutWritesTheRowRightToLeft) {
  Fill({-5, 0, 20, 0, -5, 9, 0, 25, 0});   // row 0: L = -5, R = 20, CL 0, CD 25.0, step 1.0
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(At(x, 0), x + 5) << x;
  EXPECT_EQ(At(21, 0), -1);
  // Where the step does not divide the colour difference the two directions
  // differ: step 25.0 / 24 = 266, so column 20 shows 25 and column 0
  // 25.0 - 20 * 266 = 1080, that is 4.
  Clear(PageA);
  Fill({-4, 0, 20, 0, -4, 9, 0, 25, 0});
  EXPECT_EQ(At(20, 0), 25);
  EXPECT_EQ(At(0, 0), 4);
  for (int x = 0; x <= 20; ++x) EXPECT_EQ(At(x, 0), (6400 - (20 - x) * 266) >> 8) << x;
  // Cut at both ends: the pixel at 319 still gets the colour of the row's
  // right end, 400.
  Clear(PageA);
  Fill({-10, 0, 400, 0, -10, 5, 0, 100, 0});
  const int st = 25600 / 410;
  for (int x = 0; x <= 319; ++x) EXPECT_EQ(At(x, 0), (25600 - (319 - x) * st) >> 8) << x;
  EXPECT_EQ(At(319, 0), 100);
  EXPECT_EQ(At(0, 0), 22);
}

// Colours run in 8.8 modulo 65536: a difference of 200 along a row of 101
// pixels is -56.0, so the row runs 0, 255, 254, ... down to 200.
TEST_F(Filler, ColourDifferencesWrapInEightPointEight) {
  Fill({0, 0, 100, 0, 0, 1, 0, 200, 0});
  EXPECT_EQ(PageA[101], Blank);
  EXPECT_EQ(PageA[0], 0);
  EXPECT_EQ(PageA[1], 255);
  EXPECT_EQ(PageA[2], 254);
  EXPECT_EQ(PageA[100], 200);
  for (int x = 0; x <= 100; ++x) EXPECT_EQ(PageA[uint16_t(x)], (uint16_t(-143 * x) >> 8)) << x;
  // Colours past 255 show their low byte.
  Clear(PageA);
  Fill({0, 0, 4, 0, 0, 1, 300, 300, 300});
  EXPECT_EQ(At(2, 0), 300 - 256);
}

// The erase pass of the parade: all colours 0 write exactly the pixels the
// shaded call wrote, and only inside the picture's 64000 bytes, for
// triangles of every shape, cut or whole.
TEST_F(Filler, ZeroColoursCoverExactlyThePixelsOfTheShadedCall) {
  Lcg r;
  std::vector<Corners> table;
  for (int i = 0; i < 600; ++i) {
    const int spread = i % 3 == 0 ? 40 : i % 3 == 1 ? 400 : 4000;
    auto x = [&] { return int16_t(r.Next(160 - spread, 160 + spread)); };
    auto y = [&] { return int16_t(r.Next(100 - spread, 100 + spread)); };
    auto c = [&] { return int16_t(r.Next(-300, 300)); };
    table.push_back({x(), y(), x(), y(), x(), y(), c(), c(), c()});
  }
  table.push_back({-32768, -32768, 32767, 32767, 0, 100, 10, 20, 30});
  table.push_back({0, -32768, 319, 32767, 160, 0, 10, 20, 30});
  // Edges that leave the rows they belong to: a slope of 4096.0 taken for a
  // missing edge starts the rows one above the screen, and heights past
  // 32767 wrap and send the edges of a triangle on the screen's columns far
  // left. Both would reach the margin.
  table.push_back({0, -3, 4096, -2, 10, 5, 10, 20, 30});
  table.push_back({10, -30000, 300, 30000, 150, 100, 10, 20, 30});
  int drawn = 0;
  for (const Corners& t : table) {
    const auto shaded = Covered([&] { Fill(t); });
    const auto zero = Covered([&] { Zero(t); });
    ASSERT_EQ(shaded, zero) << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << " " << t.x3 << "," << t.y3;
    Clear(PageA);
    Zero(t);
    for (uint16_t at : Written(PageA)) ASSERT_EQ(PageA[at], 0);
    const auto first = std::find(shaded.begin(), shaded.end(), true);
    if (first != shaded.end()) {
      ++drawn;
      ASSERT_EQ(std::find(shaded.begin() + 64000, shaded.end(), true), shaded.end())
          << t.x1 << "," << t.y1 << " " << t.x2 << "," << t.y2 << ": nothing in the margin";
    }
    const auto added = Covered([&] { Add(t); });
    ASSERT_EQ(added, shaded) << "the additive filler covers the same pixels";
  }
  EXPECT_GT(drawn, 300);
}

// An edge whose slope is exactly 4096.0 pixels a row is taken for a missing
// one: the triangle is drawn as if its top were flat, one row short.
TEST_F(Filler, AnEdgeOf4096PixelsARowCountsAsMissing) {
  Fill({0, 0, 4095, 1, 0, 5, 7, 7, 7});
  auto pixels = Pixels();
  EXPECT_EQ(Row(pixels, 0), std::vector<int>{0});
  EXPECT_FALSE(Row(pixels, 4).empty());
  Clear(PageA);
  Fill({0, 0, 4096, 1, 0, 5, 7, 7, 7});
  pixels = Pixels();
  EXPECT_EQ(Row(pixels, 0).size(), 320u) << "drawn from corner 1 to corner 2 at once";
  EXPECT_FALSE(Row(pixels, 3).empty());
  EXPECT_TRUE(Row(pixels, 4).empty());
}

// The additive filler: over an area wholly inside the screen's columns a
// row with a colour raises each pixel by one; colour 0 writes 0; a face
// reaching outside the columns is painted.
TEST_F(Filler, AdditiveRowsRaiseThePixelsTheyCover) {
  for (int i = 0; i < 64000; ++i) PageA[uint16_t(i)] = uint8_t(i % 7 == 0 ? 255 : 50);
  const Corners face{20, 20, 120, 20, 20, 80, 100, 100, 100};
  Add(face);
  Add(face);
  Clear(PageB);   // the margin of PageA
  Fill(face);     // the shaded filler on PageA marks what the face covers
  std::set<uint16_t> covered;
  for (int i = 0; i < 64000; ++i)
    if (PageA[uint16_t(i)] == 100) covered.insert(uint16_t(i));
  ASSERT_GT(covered.size(), 2000u);

  for (int i = 0; i < 64000; ++i) PageA[uint16_t(i)] = uint8_t(i % 7 == 0 ? 255 : 50);
  Add(face);
  Add(face);
  for (int i = 0; i < 64000; ++i) {
    const uint8_t base = uint8_t(i % 7 == 0 ? 255 : 50);
    const uint8_t want = covered.count(uint16_t(i)) ? uint8_t(base + 2) : base;
    ASSERT_EQ(PageA[uint16_t(i)], want) << i;   // 255 + 2 is 1
  }
  Add({20, 20, 120, 20, 20, 80, 0, 0, 0});
  for (uint16_t at : covered) ASSERT_EQ(PageA[at], 0);
  Add({20, 20, 320, 20, 20, 80, 100, 100, 100});   // a corner at x = 320
  EXPECT_EQ(PageA[Gfx::At(21, 21)], 100);
  Add({-1, 20, 120, 20, 20, 80, 7, 7, 7});          // and one at x = -1
  EXPECT_EQ(PageA[Gfx::At(21, 21)], 7);
  Add({-1, 20, 120, 20, 20, 80, 256, 256, 256});   // colour 256 paints 0
  EXPECT_EQ(PageA[Gfx::At(21, 21)], 0);
}

// With colours that differ, each row looks at its own left-edge colour: a
// row starting at 0.x writes its interpolated colours, a row starting at
// 1.0 or more adds one.
TEST_F(Filler, AdditiveTestUsesEachRowsLeftEdgeColour) {
  for (int i = 0; i < 64000; ++i) PageA[uint16_t(i)] = 30;
  Add({10, 0, 30, 0, 10, 4, 0, 8, 4});   // left edge 0, 1.0, 2.0, 3.0 down the rows
  for (int x = 10; x <= 30; ++x) EXPECT_EQ(PageA[Gfx::At(x, 0)], (x - 10) * (2048 / 20) >> 8) << x;
  for (int y = 1; y <= 3; ++y) {
    EXPECT_EQ(PageA[Gfx::At(10, y)], 31) << y;
    EXPECT_EQ(PageA[Gfx::At(9, y)], 30);
  }
  EXPECT_EQ(PageA[Gfx::At(10, 4)], 30);
}
