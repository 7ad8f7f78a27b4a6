#include <gtest/gtest.h>

#include <cstring>

#include "machine/runtime.h"
#include "scenes/heightfield.h"
#include "tests/scenes/scene_fixture.h"

namespace {

void FillRing(uint8_t v) { std::memset(HeightRing.base, v, machine::WindowSize); }

}  // namespace

TEST_F(Scenes, HeightRingIsPageBAndThenTheTopOfPageC) {
  EXPECT_EQ(&HeightRing[0], &PageB[0]);
  EXPECT_EQ(&HeightRing[64000], &PageC[0]);
  EXPECT_EQ(&HeightRing[65535], &PageC[1535]);
}

TEST_F(Scenes, AddBoxRunsRoundTheRing) {
  struct Case {
    const char* what;
    int16_t x, y, width, height;
    uint16_t first, wrapped;   // the box's first byte, and the first one back at the top
  };
  const Case cases[] = {
      // 320·199 + 600 = 64280, in the margin; rows 0..3 stay there, row 4 is at 24.
      {"from the margin over the top", 600, 199, 10, 29, 64280, 24},
      // Row 4 starts at 65520 and runs on over the end: 65520..65535, 0..22.
      {"a row across the end", 560, 199, 39, 5, 64240, 0},
  };
  for (const Case& c : cases) {
    FillRing(254);
    AddBox(c.x, c.y, c.width, c.height, 3);
    Offsets expected;
    for (int r = 0; r < c.height; ++r)
      for (int k = 0; k < c.width; ++k) expected.insert(uint16_t(c.first + 320 * r + k));
    Offsets changed;
    for (uint32_t i = 0; i < machine::WindowSize; ++i)
      if (HeightRing[uint16_t(i)] != 254) {
        changed.insert(uint16_t(i));
        EXPECT_EQ(HeightRing[uint16_t(i)], 1) << c.what << ": 254 + 3 wraps in 8 bits";
      }
    EXPECT_EQ(changed, expected) << c.what;
    EXPECT_EQ(*expected.begin(), c.wrapped) << c.what;
    EXPECT_EQ(PageC.base[c.first - 64000], 1) << c.what << ": the margin is PageC's first bytes";
  }
  EXPECT_EQ(PageC.base[1536], Blank) << "nothing beyond the ring";
}

TEST_F(Scenes, NoiseDrawsItsFiveNumbersInOrder) {
  machine::RandSeed = 12345;
  FillRing(0);
  AddNoise();
  const uint32_t after = machine::RandSeed;
  std::vector<uint8_t> field(HeightRing.base, HeightRing.base + machine::WindowSize);

  machine::RandSeed = 12345;
  FillRing(0);
  for (int16_t i = 1; i <= 2000; ++i) {
    const auto x = int16_t(machine::Random(uint16_t(i / 3)));
    const auto y = int16_t(machine::Random(200));
    const auto w = int16_t(10 + machine::Random(30));
    const auto h = int16_t(10 + machine::Random(20));
    const auto v = int16_t(machine::Random(5));
    AddBox(x, y, w, h, v);
  }
  EXPECT_EQ(machine::RandSeed, after) << "five draws a box";
  EXPECT_EQ(0, std::memcmp(field.data(), HeightRing.base, field.size()));
}

TEST_F(Scenes, BlurOfAUniformFieldSinksTo25AndEndsAtOffset64000) {
  FillRing(40);
  BlurHeightfield(PageB, 12);
  // Nine samples of 40 over 12; the first cell has nothing smoothed yet.
  EXPECT_EQ(HeightRing[0], 30);
  for (uint32_t i = 320; i <= 64000; ++i) ASSERT_EQ(HeightRing[uint16_t(i)], 25) << i;
  EXPECT_EQ(PageC[0], 25) << "the last write is the sky's top-left pixel";
  for (uint32_t i = 64001; i < machine::WindowSize; ++i) ASSERT_EQ(HeightRing[uint16_t(i)], 40) << i;
}

TEST_F(Scenes, BlurTakesNineNeighboursAndRunsInPlace) {
  FillRing(0);
  constexpr uint16_t P = 32000;
  HeightRing[P] = 120;
  BlurHeightfield(PageB, 12);
  struct Case {
    int offset;
    uint8_t value;
  };
  // Cells before P see it at +81, +80, +71 or +1 (120 / 12); P itself sees
  // those four already smoothed: (4·10 + 120) / 12.
  const Case cases[] = {{-400, 0}, {-320, 0}, {-82, 0}, {-81, 10}, {-80, 10}, {-79, 0}, {-72, 0},
                        {-71, 10}, {-70, 0},  {-2, 0},  {-1, 10},  {0, 13}};
  for (const Case& c : cases) EXPECT_EQ(HeightRing[uint16_t(P + c.offset)], c.value) << "P" << std::showpos << c.offset;
}
