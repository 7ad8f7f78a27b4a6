// A voice muted and heard again, and each voice's own output, sample by
// sample: the mute fades the voice over the ramp and touches nothing else,
// and the voices' own outputs add up to the mix.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/snapshot.h"
#include "machine/ultrasound.h"
#include "tests/machine/card_fixture.h"

using namespace machine;
using namespace cardtest;

namespace {

// The mix and the own outputs of voices 1 to 3, taken as the card hands
// them over.
struct VoiceRecorder final : Host {
  std::vector<int16_t> mix;
  std::array<std::vector<int16_t>, 4> own;
  void QueueAudio(const int16_t* s, size_t frames) override {
    mix.insert(mix.end(), s, s + 2 * frames);
    for (int v = 1; v <= 3; ++v) {
      const std::span<const int16_t> out = VoiceOutput(v);
      if (!out.empty()) {
        EXPECT_EQ(out.size(), 2 * frames) << "voice " << v << " out of step with the mix";
      }
      own[size_t(v)].insert(own[size_t(v)].end(), out.begin(), out.end());
    }
  }
};

class CardVoices : public Card {
 protected:
  void SetUp() override {
    Card::SetUp();
    SetHost(&voices);
  }
  void TearDown() override {
    for (int v = 0; v < SoundCardVoices; ++v) SetVoiceMuted(v, false);
    SetVoiceOutputs(0);
    Card::TearDown();
  }
  // Fits the card again, as a program does when it starts: the settings
  // made before it count from its first frame.
  void Refit() {
    Card::TearDown();
    SetUp();
    voices = VoiceRecorder{};
  }
  const std::vector<int16_t>& Play(int64_t frames) {
    PlayFrames(frames);
    return voices.mix;
  }
  // A constant 100 on voice 1, left only, and a sine on voice 2, right only.
  void StartTwo() {
    Fill(0x100, Constant(64, 100));
    Start(1, 8, 0x100, 0x100, 0x140, 1024, 0xD000, 0);
    Fill(0x1000, SineCycle(37));
    Poke(0x1025, Peek(0x1000));
    Start(2, 8, 0x1000, 0x1000, 0x1025, 1500, 0xE000, 15);
  }
  static std::vector<int16_t> Side(const std::vector<int16_t>& samples, size_t side, size_t from, size_t to) {
    std::vector<int16_t> out;
    for (size_t k = from; k < to; ++k) out.push_back(samples[2 * k + side]);
    return out;
  }

  VoiceRecorder voices;
};

}  // namespace

TEST_F(CardVoices, MutedBeforeTheCardIsFittedIsSilentFromItsFirstFrame) {
  SetVoiceMuted(1, true);
  Refit();
  StartTwo();
  const std::vector<int16_t>& out = Play(2000);
  EXPECT_EQ(PeakAbs(out, 0), 0) << "voice 1 was heard";
  EXPECT_GT(PeakAbs(out, 1), 1000) << "voice 2 was not";
}

// Voice 1 adds a constant c to the left: muted at frame 1000 it falls by
// c / 256 a frame to silence; heard again at 2000 it rises the same way.
TEST_F(CardVoices, MuteFadesOverTheRampAndBack) {
  StartTwo();
  const int32_t c = Play(1000)[2 * 999];
  ASSERT_GT(c, 1000);
  SetVoiceMuted(1, true);
  EXPECT_TRUE(VoiceMuted(1));
  Play(2000);
  SetVoiceMuted(1, false);
  const std::vector<int16_t>& out = Play(3000);
  for (int j = 0; j < VoiceRampFrames; ++j) {
    ASSERT_EQ(out[size_t(2 * (1000 + j))], c * (VoiceRampFrames - 1 - j) / VoiceRampFrames)
        << "fading out, frame " << j;
    ASSERT_EQ(out[size_t(2 * (2000 + j))], c * (j + 1) / VoiceRampFrames) << "fading in, frame " << j;
  }
  EXPECT_EQ(PeakAbs(Side(out, 0, 1000 + VoiceRampFrames, 2000), 0, 0), 0) << "heard while muted";
  EXPECT_EQ(Side(out, 0, 2000 + VoiceRampFrames, 3000), std::vector<int16_t>(1000 - VoiceRampFrames, int16_t(c)));
}

// Muting changes what the voice adds, never the voice: a looping voice
// muted for a while comes back at the place of a straight run, one that
// plays once ends where it would have, and the other voices sound as
// before.
TEST_F(CardVoices, AMutedVoicePlaysOnAsBefore) {
  const auto run = [&](bool mute) {
    StartTwo();
    Fill(0x3000, Constant(3000, 50));
    Start(3, 0, 0x3000, 0x3000, 0x3000 + 2000, 1024, 0xD000, 7);   // ends near frame 2000
    Play(500);
    SetVoiceMuted(2, mute);
    SetVoiceMuted(3, mute);
    Play(1500);
    SetVoiceMuted(2, false);
    std::vector<int16_t> out = Play(4000);
    PortOut8(VoicePort, 3);
    out.push_back(int16_t(Read8(0x80)));
    out.push_back(int16_t(Read16(0x8A)));
    out.push_back(int16_t(Read16(0x8B)));
    return out;
  };
  const std::vector<int16_t> straight = run(false);
  Refit();
  const std::vector<int16_t> muted = run(true);
  ASSERT_EQ(muted.size(), straight.size());
  EXPECT_NE(Side(muted, 1, 600, 1500), Side(straight, 1, 600, 1500)) << "the mute was not heard";
  EXPECT_EQ(Side(muted, 1, 2100, 4000), Side(straight, 1, 2100, 4000)) << "voice 2 came back somewhere else";
  EXPECT_EQ(std::vector<int16_t>(muted.end() - 3, muted.end()), std::vector<int16_t>(straight.end() - 3, straight.end()))
      << "voice 3's control and position";
}

TEST_F(CardVoices, ASnapshotRestoredHearsTheVoicesAsTheSettingHasThem) {
  StartTwo();
  Play(500);
  const Snapshot before = TakeSnapshot();
  SetVoiceMuted(1, true);
  RestoreSnapshot(before);
  SetHost(&voices);
  voices.mix.clear();
  EXPECT_EQ(PeakAbs(Play(1000), 0), 0) << "a ramp from the snapshot's level";
}

TEST_F(CardVoices, MixingOffSettlesAMuteAtOnce) {
  SetVoiceOutputs(1u << 1);
  StartTwo();
  Play(500);
  SetSoundCardMixing(false);
  SetVoiceMuted(1, true);
  Play(1000);
  SetSoundCardMixing(true);
  const std::vector<int16_t>& out = Play(2000);
  EXPECT_EQ(PeakAbs(out, 0, 500), 0) << "a ramp after a stretch nobody heard";
  EXPECT_GT(PeakAbs(out, 1, 1000), 1000);
  EXPECT_EQ(voices.own[1].size(), out.size());
}

TEST_F(CardVoices, OutputsKeptFromTheMiddleStayInStep) {
  StartTwo();
  AdvanceTo(Time(FrameMoment(700)));
  Start(3, 8, 0x100, 0x100, 0x140, 1024, 0xD000, 7);   // renders up to here, handed over later
  SetVoiceOutputs(1u << 1 | 1u << 3);
  const size_t handed = voices.mix.size() / 2;   // before the outputs were kept
  ASSERT_GT(handed, 0u);
  ASSERT_LT(handed, 700u);
  const std::vector<int16_t>& out = Play(1500);
  EXPECT_TRUE(voices.own[2].empty()) << "a voice not kept has no output";
  ASSERT_EQ(voices.own[1].size(), out.size() - 2 * handed);
  ASSERT_EQ(voices.own[3].size(), out.size() - 2 * handed);
  EXPECT_EQ(PeakAbs(Side(voices.own[1], 0, 0, 700 - handed), 0), 0) << "what was rendered before counts as silence";
  EXPECT_GT(PeakAbs(voices.own[1], 0, 700 - handed), 1000);
  EXPECT_GT(PeakAbs(voices.own[3], 0, 700 - handed), 500);
}

// Three loud voices that overlap on both sides, one of them muted and
// heard again on the way: their own outputs summed are the mix wherever the
// mix did not clip, exactly at the host's rate, within the rounding of
// each mean at the others.
class CardVoiceSums : public CardVoices, public ::testing::WithParamInterface<int> {};

TEST_P(CardVoiceSums, OwnOutputsAddUpToTheMix) {
  const int active = GetParam();
  Reg8(0x0E, uint8_t(0xC0 + active - 1));
  SetVoiceOutputs(0b1110);
  Fill(0x1000, SineCycle(37));
  Poke(0x1025, Peek(0x1000));
  Fill(0x2000, SineCycle(300));
  Poke(0x212C, Peek(0x2000));
  // Each alone stays inside 16 bits; together they clip.
  Start(1, 8, 0x1000, 0x1000, 0x1025, 1500, 0xF000, 3);
  Start(2, 8, 0x2000, 0x2000, 0x212C, 700, 0xEE00, 11);
  Start(3, 8, 0x2000, 0x2000, 0x212C, 333, 0xEC00, 7);
  Play(3000);
  SetVoiceMuted(2, true);
  Play(6000);
  SetVoiceMuted(2, false);
  const std::vector<int16_t>& mix = Play(9000);
  ASSERT_EQ(mix.size(), 18000u);
  for (int v = 1; v <= 3; ++v) ASSERT_EQ(voices.own[size_t(v)].size(), mix.size()) << v;
  const int tolerance = active == 14 ? 0 : 3;
  size_t clipped = 0;
  for (size_t i = 0; i < mix.size(); ++i) {
    const int sum = voices.own[1][i] + voices.own[2][i] + voices.own[3][i];
    clipped += std::abs(sum) > 32767;
    ASSERT_NEAR(mix[i], std::clamp(sum, -32768, 32767), tolerance) << "sample " << i;
  }
  EXPECT_GT(clipped, 0u) << "the voices never clipped: the case shows less than it should";
  // The ramp counts card samples: 5.8 ms at 14 voices, longer at more.
  EXPECT_EQ(PeakAbs(Side(voices.own[2], 0, 3000 + 3 * VoiceRampFrames, 6000), 0), 0)
      << "voice 2's own output while muted";
}

INSTANTIATE_TEST_SUITE_P(Rates, CardVoiceSums, ::testing::Values(14, 20, 7, 32),
                         [](const ::testing::TestParamInfo<int>& p) { return std::to_string(p.param) + "Voices"; });
