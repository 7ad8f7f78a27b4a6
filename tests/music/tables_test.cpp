#include <gtest/gtest.h>

#include <cmath>

#include "music/tables.h"

namespace {

TEST(PeriodTable, RowZeroAndTheDerivedTopOctave) {
  const uint16_t first[12] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453};
  const uint16_t top[12] = {107, 101, 95, 90, 85, 80, 75, 71, 67, 63, 60, 56};
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(PeriodTable[0][1 + k], first[k]) << k;
    EXPECT_EQ(PeriodTable[0][37 + k], top[k]) << k;
  }
  EXPECT_EQ(PeriodTable[0][35], 120);
  EXPECT_EQ(PeriodTable[0][36], 113);
}

TEST(PeriodTable, EveryRowHalvesTwelveNotesDownForTheTopOctave) {
  // Spot checks of the transcribed rows: finetune +7, -8 and -1.
  EXPECT_EQ(PeriodTable[7][1], 814);
  EXPECT_EQ(PeriodTable[7][36], 108);
  EXPECT_EQ(PeriodTable[8][1], 907);
  EXPECT_EQ(PeriodTable[8][36], 120);
  EXPECT_EQ(PeriodTable[15][26], 203);
  for (int f = 0; f < FinetuneRows; ++f) {
    EXPECT_EQ(PeriodTable[f][0], 0) << f;
    for (int n = 2; n <= 36; ++n) EXPECT_LT(PeriodTable[f][n], PeriodTable[f][n - 1]) << f << " " << n;
    for (int n = 37; n <= 48; ++n) EXPECT_EQ(PeriodTable[f][n], PeriodTable[f][n - 12] / 2) << f << " " << n;
  }
  // A finetune step is about 1/8 semitone: each row lies between row 0 and a semitone away.
  for (int f = 1; f < 8; ++f) EXPECT_LT(PeriodTable[f][13], PeriodTable[f - 1][13]) << f;
  for (int f = 9; f < 16; ++f) EXPECT_LT(PeriodTable[f][13], PeriodTable[f - 1][13]) << f;
  EXPECT_GT(PeriodTable[15][13], PeriodTable[0][13]);
}

TEST(VolumeTable, ListedValues) {
  const std::pair<int, uint16_t> cases[] = {{0, 0},     {1, 1750},  {13, 3070}, {14, 3207}, {29, 3325},
                                            {30, 3458}, {39, 3492}, {51, 3534}, {63, 3577}, {64, 3580}};
  for (auto [v, want] : cases) EXPECT_EQ(VolumeTable[v], want) << v;
  for (int v = 1; v <= 64; ++v) EXPECT_GT(VolumeTable[v], VolumeTable[v - 1]) << v;
  EXPECT_EQ(15 * VolumeTable[64], 53700);
  EXPECT_LE(18 * VolumeTable[64], 65535);
}

TEST(VibratoTable, SineRampAndSquare) {
  const int8_t sine[19] = {0, 6, 12, 19, 24, 30, 36, 41, 45, 49, 53, 56, 59, 61, 63, 64, 64, 64, 63};
  for (int k = 0; k < 19; ++k) EXPECT_EQ(VibratoTable[0][k], sine[k]) << k;
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(VibratoTable[0][k], int(std::lround(64 * std::sin(2 * M_PI * k / 64)))) << k;
    EXPECT_EQ(VibratoTable[1][k], 2 * k - 63) << k;
    EXPECT_EQ(VibratoTable[2][k], k < 32 ? -64 : 64) << k;
  }
}

}  // namespace
