#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/assets.h"
#include "driver/intro.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "machine/bios.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/interrupts.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/runtime.h"
#include "machine/vga.h"
#include "music/module.h"
#include "music/player_clock.h"
#include "tests/support/frame_hash.h"
#include "tests/support/scratch.h"

using namespace machine;

namespace {

// Keeps the first frames as shown: pixels and DAC.
struct FirstFrames final : Host {
  struct Frame {
    std::vector<uint8_t> pixels;
    Palette dac;
  };
  std::vector<Frame> frames;
  size_t keep = 31;
  void ShowFrame(uint64_t, Time, const uint8_t* pixels, const Palette& dac) override {
    if (frames.size() < keep) frames.push_back({std::vector<uint8_t>(pixels, pixels + 64000), dac});
  }
};

std::array<uint8_t, 3> Colour(const Palette& p, int i) { return {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]}; }

class Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine();
    SetFixedSeed(99);
    SetHost(&host);
  }
  void TearDown() override {
    SetHost(nullptr);
    SetFixedSeed(std::nullopt);
  }
  // IntroMain with its console output.
  int Run(std::string& out) {
    ::testing::internal::CaptureStdout();
    const int code = IntroMain();
    out = ::testing::internal::GetCapturedStdout();
    return code;
  }
  FirstFrames host;
};

}  // namespace

TEST_F(Driver, StartUpFadeShowsOneUniformToneOverTwoIndices) {
  SetShowEnd(RetraceEnd(30));
  std::string out;
  EXPECT_EQ(Run(out), 0);
  ASSERT_EQ(host.frames.size(), 31u);
  for (int n = 0; n < 31; ++n) {
    const auto& f = host.frames[n];
    const uint8_t i = uint8_t(n + 1);
    const std::array<uint8_t, 3> tone{i, uint8_t(i / 2), uint8_t(i / 2)};
    EXPECT_EQ(Colour(f.dac, 1), tone) << "frame " << n;
    EXPECT_EQ(Colour(f.dac, 2), tone) << "frame " << n;
  }
  const auto& last = host.frames[30];
  for (int y = 0; y < 200; ++y) {
    const uint8_t want = (y < 30 || y >= 170) ? 2 : 1;
    for (int x = 0; x < 320; x += 53) ASSERT_EQ(last.pixels[y * 320 + x], want) << x << "," << y;
  }
  EXPECT_EQ(Colour(last.dac, 1), (std::array<uint8_t, 3>{31, 15, 15}));
}

TEST_F(Driver, StartUpLeavesTheStateTheScenesRelyOn) {
  StartUp();
  const Palette& p = DacPalette();
  for (int k = 0; k <= 15; ++k) {
    // Negative components arrive modulo 64.
    const std::array<uint8_t, 3> want{uint8_t(60 - 2 * k), uint8_t((48 - 4 * k) & 63), uint8_t((48 - 4 * k) & 63)};
    EXPECT_EQ(Colour(p, 16 + k), want) << k;
  }
  EXPECT_EQ(Colour(p, 29), (std::array<uint8_t, 3>{34, 60, 60}));
  EXPECT_EQ(Colour(p, 3), (std::array<uint8_t, 3>{50, 30, 30}));
  EXPECT_EQ(Colour(p, 4), (std::array<uint8_t, 3>{40, 20, 20}));
  // The ramp's blue runs 0, 6, ..., 60, 60, 54, ..., 0, 0, 6: period 22.
  const int blues[] = {0, 6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 60, 54, 48, 42, 36, 30, 24, 18, 12, 6, 0, 0, 6};
  for (int k = 0; k < 24; ++k) {
    const int v = blues[k];
    EXPECT_EQ(Colour(p, 127 + k), (std::array<uint8_t, 3>{uint8_t(v / 2 + 10), uint8_t(v / 2 + 10), uint8_t(v)})) << k;
  }
  EXPECT_EQ(Colour(p, 254), Colour(p, 127 + 127));
  for (int i = 0; i < 3200; ++i) ASSERT_EQ(PageB[uint16_t(i)], 2);
  EXPECT_EQ(PageB.base, PageA.base + 64000);
  EXPECT_EQ(PageC.base, PageB.base + 64000);
  for (int i = 1; i <= ParticleCount; ++i) {
    EXPECT_LE(ParticleTable.X[i], 318);
    EXPECT_TRUE(ParticleTable.VX[i] == -2 || ParticleTable.VX[i] == -1 || ParticleTable.VX[i] == 1 ||
                ParticleTable.VX[i] == 2);
    EXPECT_EQ(ParticleTable.Y[i], 23040);
    EXPECT_GE(ParticleTable.VY[i], 256);
    EXPECT_LE(ParticleTable.VY[i], 1023);
  }
  EXPECT_EQ(0, std::memcmp(Font8x8, Font8x8Image, FontBytes));
  EXPECT_EQ(0, std::memcmp(PageA.base, RixPicture2 + RixPixelOffset, 64000));
  // The song is loaded and playing; the tick hook leads into the player clock.
  EXPECT_EQ(LoadError, 0);
  EXPECT_EQ(SongLength, 22);
  EXPECT_EQ(PatternCount, 16);
  EXPECT_EQ(GetVector(8), &TimerChain);
  EXPECT_EQ(SavedTimerVector, &TimerInterrupt);
  EXPECT_EQ(PreviousTimerHandler, &BiosTimerHandler);
  CloseDown();
  EXPECT_FALSE(PagesAllocated());
  EXPECT_EQ(GetVector(8), &BiosTimerHandler);
}

TEST_F(Driver, NormalEndWritesTheTwoLinesInOrder) {
  std::string out;
  EXPECT_EQ(Run(out), 0);
  EXPECT_EQ(out, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
  EXPECT_EQ(VideoMode(), 0x13);
  EXPECT_EQ(GetVector(8), &BiosTimerHandler);
  EXPECT_EQ(MemAvail(), HeapSize);
}

TEST_F(Driver, EarlyEndClosesWithoutTheLines) {
  SetShowEnd(FromSeconds(0.2));
  std::string out;
  EXPECT_EQ(Run(out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(GetVector(8), &BiosTimerHandler);
  EXPECT_EQ(MemAvail(), HeapSize);
}

TEST_F(Driver, HeapExhaustionEndsWithRunTimeError203) {
  // Leave less than the three Pages need.
  while (MaxAvail() >= 150000) GetMem(50000);
  std::string out;
  EXPECT_EQ(Run(out), 203);
  EXPECT_EQ(out.rfind("Runtime error 203", 0), 0u) << out;
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line";
  EXPECT_EQ(GetVector(8), &BiosTimerHandler);
}

TEST_F(Driver, SeedDecidesTheParticles) {
  StartUp();
  const ParticleArrays first = ParticleTable;
  CloseDown();
  ResetMachine();
  SetFixedSeed(99);
  StartUp();
  EXPECT_EQ(0, std::memcmp(&first, &ParticleTable, sizeof first));
  CloseDown();
  ResetMachine();
  SetFixedSeed(100);
  StartUp();
  EXPECT_NE(0, std::memcmp(&first, &ParticleTable, sizeof first));
  CloseDown();
}

TEST_F(Driver, AnyOtherFailureStillTakesTheHandlersOut) {
  struct FailingHost final : Host {
    void ShowFrame(uint64_t retrace, Time, const uint8_t*, const Palette&) override {
      if (retrace == 40) throw std::runtime_error("disk full");
    }
  } failing;
  SetHost(&failing);
  EXPECT_THROW(IntroMain(), std::runtime_error);
  EXPECT_EQ(GetVector(8), &BiosTimerHandler);
  EXPECT_TRUE(InterruptsEnabled());
}

// A host that takes the show elsewhere (a seek) finds the machine as the
// program left it: nothing of the closing ran, the handlers are still in.
TEST_F(Driver, AReplayPassesThroughUntouched) {
  struct SeekingHost final : Host {
    void ShowFrame(uint64_t retrace, Time, const uint8_t*, const Palette&) override {
      if (retrace == 40) throw Replay{};
    }
  } seeking;
  SetHost(&seeking);
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(IntroMain(), Replay);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "no closing lines";
  EXPECT_EQ(GetVector(8), &TimerChain) << "the tick hook is still in";
}

TEST(Seed, MakesTheRandomScenesRepeatBitForBit) {
  // Every frame hashed, through the particles and the thicket.
  auto frames = [](std::optional<uint32_t> seed) {
    struct Hashing final : Host {
      std::vector<uint64_t> hashes;
      void ShowFrame(uint64_t, Time, const uint8_t* pixels, const Palette& dac) override {
        hashes.push_back(testsupport::FrameHash(pixels, dac));
      }
    } host;
    PowerOnSettings settings;
    settings.seed = seed;
    settings.soundCard = false;
    settings.end = FromSeconds(27);
    PowerOn(settings, &host);
    ::testing::internal::CaptureStdout();
    IntroMain();
    ::testing::internal::GetCapturedStdout();
    SetHost(nullptr);
    return host.hashes;
  };
  const auto first = frames(11);
  EXPECT_EQ(first.size(), 27u * 70);
  EXPECT_EQ(frames(11), first);
  EXPECT_NE(frames(12), first);
}

TEST_F(Driver, ARunAfterARunTimeErrorStartsOwningNothing) {
  // The first run ends in error 2 after the Pages, with no title object to
  // read: nothing is given back.
  const testsupport::ScratchDir dir;
  SetDosDirectory(dir / "no-such-folder");
  std::string out;
  EXPECT_EQ(Run(out), 2);
  EXPECT_LT(MemAvail(), HeapSize);
  // Started again on a reset machine and ended during its start-up fade, before
  // it owns any Page, its closing must not free what the last run held.
  ResetMachine();
  SetHost(&host);
  SetShowEnd(FromSeconds(0.2));
  EXPECT_EQ(Run(out), 0);
  EXPECT_EQ(MemAvail(), HeapSize);
}
