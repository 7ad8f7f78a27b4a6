#include <gtest/gtest.h>

#include <cstring>

#include "scenes/heightfield.h"
#include "scenes/terrain.h"
#include "tests/scenes/scene_fixture.h"

namespace {

class Terrain : public Scenes {
 protected:
  // Only the picture: PageA's margin is the top of the heightfield.
  static Offsets Drawn() {
    Offsets s;
    for (uint16_t i = 0; i < 64000; ++i)
      if (PageA[i] != Blank) s.insert(i);
    return s;
  }
};

}  // namespace

TEST_F(Terrain, SlabsOutsideTheirLimitsAreNotDrawnAtAll) {
  struct Case {
    const char* what;
    int16_t x, top, bottom, units;
    Offsets written;
  };
  const Case cases[] = {
      {"x = 1", 1, 10, 20, 2, {}},
      {"x = 2", 2, 10, 20, 2, Box(2, 9, 10, 19)},
      {"x = 300", 300, 10, 20, 2, {}},
      {"x = 299, four units", 299, 10, 20, 4, Box(299, 314, 10, 19)},
      {"negative top is not clipped", 100, -5, 20, 2, {}},
      {"top = bottom", 100, 20, 20, 2, {}},
      {"top below bottom", 100, 21, 20, 2, {}},
      {"three units", 100, 0, 1, 3, Box(100, 111, 0, 0)},
  };
  for (const Case& c : cases) {
    Clear(PageA);
    DrawTerrainSlab(c.x, c.top, c.bottom, c.units, 50);
    EXPECT_EQ(Drawn(), c.written) << c.what;
  }
}

TEST_F(Terrain, SlabsDarkenRowByRowDownTo14) {
  struct Case {
    int16_t colour;
    uint8_t rows[8];
  };
  const Case cases[] = {{18, {18, 17, 16, 15, 14, 14, 14, 14}},
                        {15, {15, 14, 14, 14, 14, 14, 14, 14}},
                        {10, {10, 10, 10, 10, 10, 10, 10, 10}}};
  for (const Case& c : cases) {
    DrawTerrainSlab(100, 10, 18, 2, c.colour);
    for (int r = 0; r < 8; ++r) {
      EXPECT_EQ(PageA[At(100, 10 + r)], c.rows[r]) << c.colour << ", row " << r;
      EXPECT_EQ(PageA[At(107, 10 + r)], c.rows[r]) << c.colour << ", row " << r;
    }
  }
  // Rows 200..202 are PageA's margin: the top of the heightfield.
  DrawTerrainSlab(100, 198, 203, 2, 20);
  EXPECT_EQ(PageB[100], 18);
  EXPECT_EQ(PageB[320 + 107], 17);
  EXPECT_EQ(PageB[640 + 100], 16);
  EXPECT_EQ(PageB[960 + 100], Blank);
}

// One ridge of height 140 in the heightfield row five in front of the
// camera, everything else 0, the camera's own cell 100. At slab base 135
// only the ridge rises above the slab feet.
TEST_F(Terrain, LandscapeProjectsWithTruncatingDivisionsRoundTheRing) {
  std::memset(HeightRing.base, 0, machine::WindowSize);
  // Camera (82, -98): 320·(-98) + 82 + 11 wraps to 34269; row -93 starts,
  // with 82 added, at 35858.
  HeightRing[34269] = 100;
  for (int e = 1; e <= 81; ++e) HeightRing[uint16_t(35858 + e)] = 140;
  RenderLandscape(82, -98, 135);
  // Lift 100 / 2 + 20 = 70; the ridge's top (12·32) / -38 + 70 = 60, its feet
  // 135 + 15 + 2 = 152, three units wide. Slab x = 160 + ((e - 36)·256) / -38:
  // e = 59 gives 160 - 154 = 6 (rounding down would give 5), e = 60 is off the
  // left, e = 16 gives 294, e = 15 is off the right.
  EXPECT_EQ(Drawn(), Box(6, 305, 60, 151));
  for (int y = 60; y <= 151; ++y) {
    ASSERT_EQ(PageA[At(6, y)], 140 - (y - 60)) << y;
    ASSERT_EQ(PageA[At(305, y)], 140 - (y - 60)) << y;
  }
}

TEST_F(Terrain, NearestSlabFeetWriteTheFirstHeightfieldRows) {
  std::memset(HeightRing.base, 128, machine::WindowSize);
  RenderLandscape(82, -98, 135);
  // Depth 22 has its feet at 135 + 66 + 2 = 203; its slabs cover x = 2..309
  // and have darkened to 14 by row 198.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool foot = y < 3 && x >= 2 && x <= 309;
      ASSERT_EQ(HeightRing[At(x, y)], foot ? 14 : 128) << x << "," << y;
    }
  EXPECT_EQ(PageA[At(2, 199)], 14);
  EXPECT_EQ(PageA[At(2, 84)], 128) << "the top of a slab on flat ground 128 lies at the lift, 84";
}
