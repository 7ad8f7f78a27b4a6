// The two builds of the card's mixer give the same bits: the same mix, the
// same positions and the same stop, over a table of pitches, loops, gains
// and pans, fed in pieces of many lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "machine/ultrasound_mix.h"
#include "machine/ultrasound_voice.h"

using namespace machine::ultrasound;

namespace {

struct MixCase {
  const char* name;
  uint16_t step;
  uint32_t start, loopStart, loopEnd;   // byte addresses
  uint16_t fraction;                    // of the start, in 1/1024 bytes
  bool loop;
  uint16_t volume;
  uint8_t pan;
};
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

// Card memory as the card holds it: random bytes (every value from -128 to
// 127 appears), the mirror of byte 0 and zero padding.
const std::vector<uint8_t>& Memory() {
  static const std::vector<uint8_t> memory = [] {
    std::vector<uint8_t> m(MemoryBytes, 0);
    uint32_t seed = 99;
    for (uint32_t a = 0; a < MemorySize; ++a) {
      seed = seed * 1664525u + 1013904223u;
      m[a] = uint8_t(seed >> 24);
    }
    m[MemorySize] = m[0];
    return m;
  }();
  return memory;
}

Voice MakeVoice(const MixCase& c) {
  Voice v;
  v.control = c.loop ? VoiceLoop : 0;
  v.frequency = c.step;
  v.loopStart = c.loopStart;
  v.loopEnd = c.loopEnd;
  v.position = c.start << FractionBits | c.fraction;
  v.volume = c.volume;
  v.pan = c.pan;
  UpdateGain(v);
  return v;
}

// Pieces of these lengths in turn, up to the card's largest block.
constexpr int Pieces[] = {1, 7, 8, 9, 15, 16, 17, 3, 256, 255, 257, 64, 3584, 31, 100};

class MixBuilds : public ::testing::TestWithParam<MixCase> {};

TEST_P(MixBuilds, Avx2MixesTheSameBitsAsThePlainBuild) {
  if (!MixerAvailable(Mixer::Avx2)) GTEST_SKIP() << "the processor has no AVX2";
  const MixCase& c = GetParam();
  Voice plain = MakeVoice(c), wide = plain;
  const uint8_t* memory = Memory().data();
  int64_t frames = 0;
  bool heard = false;
  for (int round = 0; round < 3; ++round) {
    for (int n : Pieces) {
      // The mix already holds other voices; both builds add to the same values.
      std::vector<int32_t> a(2 * size_t(n) + 16), b;
      for (size_t i = 0; i < a.size(); ++i) a[i] = int32_t(i * 2654435761u) >> 12;
      b = a;
      MixVoice(plain, memory, a.data(), n, Mixer::Scalar);
      MixVoice(wide, memory, b.data(), n, Mixer::Avx2);
      ASSERT_EQ(a, b) << "frames " << frames << " to " << frames + n;
      ASSERT_EQ(plain.position, wide.position) << "after frame " << frames + n;
      ASSERT_EQ(plain.control, wide.control) << "after frame " << frames + n;
      std::vector<int32_t> before(a.size());
      for (size_t i = 0; i < a.size(); ++i) before[i] = int32_t(i * 2654435761u) >> 12;
      heard = heard || a != before;
      frames += n;
    }
  }
  EXPECT_EQ(heard, c.volume >= 0x10) << "the voice sounds unless its volume is 0";
}

// Steps either side of two bytes a sample, where the wide build changes how
// it fetches bytes; loops of one byte to most of the memory; loops that end
// at its top; a loop that ends before it starts; voices that stop.
INSTANTIATE_TEST_SUITE_P(
    Table, MixBuilds,
    ::testing::Values(
        MixCase{"PlayerPitchLoop", 194, 0x1000, 0x1000, 0x1400, 0, true, 53700, 3},
        MixCase{"HighNoteRightPan", 735, 0x2000, 0x2010, 0x2300, 300, true, 0xF000, 15},
        MixCase{"OneByteAFrame", 1024, 0x500, 0x500, 0x540, 0, true, 0xD000, 7},
        MixCase{"JustUnderAByte", 1023, 0x500, 0x500, 0x9000, 1023, true, 0xD000, 8},
        MixCase{"JustOverAByte", 1025, 0x500, 0x500, 0x9000, 1, true, 0xD000, 0},
        MixCase{"TwoBytesAFrame", 2048, 0x3000, 0x3000, 0x30FF, 1023, true, 0xE800, 11},
        MixCase{"JustOverTwoBytes", 2049, 0x3000, 0x3000, 0x30FF, 0, true, 0xE800, 4},
        MixCase{"FourBytesAFrame", 4156, 0x4000, 0x4100, 0x4200, 0, true, 0xC000, 7},
        MixCase{"FastestStep", 65535, 0x10000, 0x10000, 0x80000, 512, true, 0xFFF0, 15},
        MixCase{"SlowStep", 1, 0x600, 0x600, 0x602, 1000, true, 0xFFF0, 0},
        MixCase{"StandingStill", 0, 0x700, 0x700, 0x800, 700, true, 0xD000, 9},
        MixCase{"OneByteLoop", 300, 0x800, 0x800, 0x801, 0, true, 0xD000, 6},
        MixCase{"LoopEndsAtTheTop", 1500, 0xFFF00, 0xFFF00, 0xFFFFF, 0, true, 0xFFF0, 7},
        MixCase{"FastLoopAtTheTop", 30000, 0xFF000, 0xFF000, 0xFFFFF, 0, true, 0xFFF0, 12},
        MixCase{"LoopEndsBeforeItStarts", 500, 0x900, 0xFFFFF, 0x900, 0, true, 0xD000, 2},
        MixCase{"PlayOnceStopsMidPiece", 777, 0xA000, 0xA000, 0xA0F3, 0, false, 0xE000, 5},
        MixCase{"PlayOnceAtTheTop", 2500, 0xFFE00, 0xFFE00, 0xFFFFF, 0, false, 0xE000, 10},
        MixCase{"StartsPastItsEnd", 900, 0xB100, 0xB000, 0xB080, 0, true, 0xD000, 13},
        MixCase{"QuietVoice", 400, 0xC000, 0xC000, 0xC800, 0, true, 0x1010, 7},
        MixCase{"SilentVoiceStillMoves", 400, 0xC000, 0xC000, 0xC100, 0, false, 0x0000, 7}),
    [](const ::testing::TestParamInfo<MixCase>& info) { return std::string(info.param.name); });

TEST(MixBuilds, SaturationIsTheSameClampInBothBuilds) {
  const int32_t edges[] = {0, 1, -1, 32767, 32768, -32768, -32769, 100000, -100000, INT32_MAX, INT32_MIN, 12345};
  std::vector<int32_t> mix;
  for (int i = 0; i < 41; ++i) {
    const int64_t v = int64_t(edges[i % std::size(edges)]) + (i / 12) * 3 - (i / 24) * 7;
    mix.push_back(int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
  }
  for (size_t n = 0; n <= mix.size(); ++n) {
    std::vector<int16_t> plain(n + 1, 7), wide(n + 1, 7);
    SaturateMix(mix.data(), plain.data(), int(n), Mixer::Scalar);
    SaturateMix(mix.data(), wide.data(), int(n), Mixer::Avx2);
    ASSERT_EQ(plain, wide) << n << " values";
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(plain[i], std::clamp(mix[i], -32768, 32767)) << i;
    ASSERT_EQ(plain[n], 7) << "nothing past the count is written";
  }
}

}  // namespace
