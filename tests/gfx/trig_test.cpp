#include <gtest/gtest.h>

#include "gfx/trig.h"

TEST(Trig, TableHoldsRoundedScaledValues) {
  BuildTrigTable();
  struct Case {
    int d;
    int16_t cos, sin;
  };
  const Case cases[] = {{0, 256, 0},     {1, 256, 4},      {30, 222, 128}, {45, 181, 181},  {90, 0, 256},
                        {135, -181, 181}, {180, -256, 0}, {270, 0, -256}, {359, 256, -4}, {360, 256, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TrigTable[c.d].Cos, c.cos) << c.d;
    EXPECT_EQ(TrigTable[c.d].Sin, c.sin) << c.d;
  }
  for (int d = 0; d <= 360; ++d) EXPECT_EQ(CosTable[d], TrigTable[d].Cos) << d;
}

TEST(Trig, DegToRadMultipliesFirst) {
  EXPECT_DOUBLE_EQ(DegToRad(180.0), 3.14159265358979323846);
  EXPECT_DOUBLE_EQ(DegToRad(1.0) * 180.0, 3.14159265358979323846);
}

TEST(Trig, FixedToIntRoundsTowardsMinusInfinity) {
  const std::pair<int32_t, int16_t> cases[] = {{511, 1},     {256, 1},     {255, 0},        {-1, -1},
                                               {-256, -1},   {-257, -2},   {22170, 86},     {-22170, -87},
                                               {0x7FFF, 127}, {0x12345678, 0x3456}};
  for (auto [v, want] : cases) EXPECT_EQ(FixedToInt(v), want) << v;
}

TEST(Trig, ClampNonNegativeIsAByteTest) {
  const std::pair<int16_t, int16_t> cases[] = {{-5, 0}, {13, 13}, {0, 0}, {127, 127}, {128, 0}, {255, 0}, {256 + 7, 7}};
  for (auto [v, want] : cases) EXPECT_EQ(ClampNonNegative(v), want) << v;
}
