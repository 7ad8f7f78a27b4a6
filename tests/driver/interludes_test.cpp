#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "driver/interludes.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "machine/clock.h"
#include "machine/interrupts.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "music/player_clock.h"
#include "tests/driver/show_fixture.h"

namespace {

class Interlude : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::ResetMachine();
    machine::SetHost(&host);
  }
  void TearDown() override { machine::SetHost(nullptr); }
  WatchingHost host;
};

}  // namespace

TEST_F(Interlude, BarsBounceAtTheirPassesAndEndAfter131) {
  std::vector<int16_t> scale;    // BarScale as each pass's frame is shown
  std::vector<uint16_t> edge;
  host.onFrame = [&](const ShownFrame& f) {
    if (f.n >= 16) {
      scale.push_back(BarScale);
      edge.push_back(BarPos >> 8);
    }
  };
  BouncingBars();
  ASSERT_EQ(host.songs.size(), 16u + 131u);
  std::vector<size_t> bounces;
  for (size_t k = 0; k < scale.size(); ++k)
    if (scale[k] != (k ? scale[k - 1] : 4)) bounces.push_back(k);
  EXPECT_EQ(bounces, (std::vector<size_t>{31, 65, 84, 96, 104, 130}));
  // The edge rises to rows 146, 182, 194 and 196 between the first five.
  const uint16_t heights[4] = {146, 182, 194, 196};
  for (size_t b = 0; b < 4; ++b) {
    uint16_t highest = 200;
    for (size_t k = bounces[b]; k < bounces[b + 1]; ++k) highest = std::min(highest, edge[k]);
    EXPECT_EQ(highest, heights[b]) << "after bounce " << b;
  }
}

TEST_F(Interlude, BarsFirstFrame) {
  std::vector<uint8_t> firstFrame;
  host.onFrame = [&](const ShownFrame& f) {
    if (f.n == 16) firstFrame.assign(f.pixels, f.pixels + 64000);
  };
  BouncingBars();
  auto at = [&](int x, int y) { return firstFrame[320 * y + x]; };
  for (int y = 0; y < 200; ++y) {
    // Right: rows 0..5 filled, then 5..11 cleared; the left bar mirrored
    // from row 200, which is in the margin.
    EXPECT_EQ(at(300, y), y <= 4 ? 2 : 1) << y;
    EXPECT_EQ(at(20, y), y >= 196 ? 2 : 1) << y;
  }
  EXPECT_EQ(at(259, 0), 1);
  EXPECT_EQ(at(60, 199), 1);
}

TEST_F(Interlude, CurtainSweepsSixteenColumnsATickAndCoversTheScreen) {
  std::memset(machine::VideoMemory, 9, 64000);
  InstallTickHook(TickHook);
  SetTimerRate(23863);   // the player's 50 Hz
  TickCount = 0;
  const uint64_t before = machine::TimerInterruptCount();
  CurtainWipe();
  const uint64_t ticks = machine::TimerInterruptCount() - before;
  EXPECT_EQ(ticks, 20u) << "16 columns a tick: 320 columns";
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(machine::VideoMemory[i], 2) << i;
  EXPECT_EQ(CurtainPrev, 320);
  EXPECT_EQ(CurtainReach, 320);
  const auto& dac = machine::DacPalette();
  EXPECT_EQ((Rgb{dac[6], dac[7], dac[8]}), (Rgb{60, 62, 60}));
  RemoveTickHook();
}

TEST_F(Interlude, CurtainDrawsEveryColumnOfSeveralTicksInOnePass) {
  InstallTickHook(TickHook);
  TickCount = 3;   // three ticks already counted when it starts
  std::memset(machine::VideoMemory, 9, 64000);
  SetTimerRate(23863);
  std::vector<uint8_t> afterFirstTick;
  host.onFrame = [&](const ShownFrame& f) {
    if (afterFirstTick.empty()) afterFirstTick.assign(f.pixels, f.pixels + 64000);
  };
  CurtainWipe();
  ASSERT_FALSE(afterFirstTick.empty());
  // By the first frame the sweep has gone 48 columns and the columns in
  // between were drawn in that pass.
  for (int x = 0; x <= 48; ++x) {
    EXPECT_EQ(afterFirstTick[320 * 150 + x], 2) << x;
    EXPECT_EQ(afterFirstTick[320 * 50 + 319 - x], 2) << x;
  }
  RemoveTickHook();
}

TEST_F(Interlude, GreyFadeTakes61Frames) {
  std::vector<Rgb> colour2;
  host.onFrame = [&](const ShownFrame& f) { colour2.push_back(f.Colour(2)); };
  GreyFade();
  ASSERT_EQ(colour2.size(), 61u);
  for (int k = 0; k < 61; ++k) EXPECT_EQ(colour2[k], (Rgb{uint8_t(60 - k), uint8_t(60 - k), uint8_t(60 - k)})) << k;
}

TEST_F(Interlude, GreetingsRampsRunDownTheRowPairs) {
  std::memset(Font8x8, 0, sizeof Font8x8);
  std::vector<std::vector<uint8_t>> dacs;
  std::vector<uint8_t> screen;
  host.onFrame = [&](const ShownFrame& f) {
    dacs.emplace_back(f.dac.begin(), f.dac.end());
    screen.assign(f.pixels, f.pixels + 64000);
  };
  GreetsScreen();
  ASSERT_EQ(dacs.size(), 113u);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(screen[320 * y + 100], y / 2) << "row pair " << y / 2;
  // In frame i the first ramp covers colours i + 1..i + 10 and the second
  // 2i + 2..2i + 11; from frame 9 on they no longer meet.
  auto colour = [&](int frame, int c) { return Rgb{dacs[frame][3 * c], dacs[frame][3 * c + 1], dacs[frame][3 * c + 2]}; };
  for (int i : {9, 40, 101}) {
    for (int p = 1; p <= 10; ++p) {
      const Rgb step{uint8_t(2 * p), uint8_t(2 * p), uint8_t(5 * p)};
      EXPECT_EQ(colour(i, i + p), step) << i << " " << p;
      EXPECT_EQ(colour(i, 2 * i + p + 1), step) << i << " " << p;
    }
  }
  EXPECT_EQ(colour(0, 11), (Rgb{20, 20, 50})) << "where they meet, each pair is written in turn";
  EXPECT_EQ(colour(0, 2), (Rgb{4, 4, 10}));
  const auto& last = dacs.back();
  for (int c = 1; c <= 113; ++c) ASSERT_EQ((Rgb{last[3 * c], last[3 * c + 1], last[3 * c + 2]}), (Rgb{2, 2, 5})) << c;
  EXPECT_EQ((Rgb{last[0], last[1], last[2]}), (Rgb{0, 0, 0}));
}
