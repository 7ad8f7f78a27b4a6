// The player on the emulated card, sample for sample: a song built here is
// played for 20 s through the timer clock and the card, and its output is
// compared by checksum with what the card has always given for it. Any
// change to the mixer that moves one sample by one step fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/channel_mix.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"
#include "tests/music/module_builder.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

// The mix, each channel's own output while they are kept, and the song
// position at every frame.
struct Recorder final : machine::Host {
  std::vector<int16_t> samples;
  std::array<std::vector<int16_t>, ChannelTotal> channels;
  std::vector<int> positions;
  void QueueAudio(const int16_t* s, size_t frames) override {
    samples.insert(samples.end(), s, s + 2 * frames);
    for (int c = 0; c < ChannelTotal; ++c)
      channels[size_t(c)].insert(channels[size_t(c)].end(), ChannelOutput(c).begin(), ChannelOutput(c).end());
  }
  void ShowFrame(uint64_t, machine::Time, const uint8_t*, const machine::Palette&) override {
    positions.push_back(CurrentOrder * 64 + CurrentRow);
  }
};

std::vector<uint8_t> Bytes(size_t n, uint32_t seed) {
  std::vector<uint8_t> b(n);
  for (uint8_t& x : b) {
    seed = seed * 1103515245u + 12345u;
    x = uint8_t(seed >> 16);
  }
  return b;
}

// Four channels over two patterns: looping and one-shot samples, notes from
// the bottom to the top of the table, slides that run the pitch up to the
// player's lowest period (steps of over two bytes a sample), vibrato,
// arpeggio, offsets, volume slides, retriggers, cuts and a tempo change.
TestModule Song() {
  TestModule m;
  m.samples[0] = MakeSample(32, 0, 32, 64, 0, Bytes(64, 1));          // 64-byte loop
  m.samples[1] = MakeSample(1500, 0, 0, 48, 0, Bytes(3000, 2));       // played once
  m.samples[2] = MakeSample(400, 100, 300, 56, 3, Bytes(800, 3));     // loop after an attack
  m.samples[3] = MakeSample(2, 0, 2, 40, 0, {127, 128, 0, 255});      // 4-byte loop, the extremes
  m.songLength = 3;
  m.orders = {0, 1, 0};
  for (int r = 0; r < 64; r += 4) {
    m.Cell(0, r, 0, Note(1 + r * 47 / 63), 1, 0x0, 0x37);
    m.Cell(0, r + 2, 1, Note(13 + r % 24), 2, 0x9, uint8_t(r * 3));
    m.Cell(1, r, 0, Note(25), 3, 0x1, 0xC0);    // up to the lowest period
    m.Cell(1, r + 1, 1, Note(48), 4, 0x4, 0x8F);
    m.Cell(1, r + 2, 3, Note(10 + r / 4), 3, 0xA, 0x03);
  }
  for (int r = 0; r < 64; r += 8) {
    m.Cell(0, r, 2, Note(20 + r / 8), 3, 0x3, 0x10);
    m.Cell(0, r + 1, 3, Note(30), 4, 0xE, 0x93);
    m.Cell(0, r + 5, 3, 0, 0, 0xE, 0xC2);
    m.Cell(1, r + 3, 2, Note(40), 2, 0xC, uint8_t(8 * (r / 8)));
    m.Cell(1, r + 6, 0, Note(5), 1, 0x2, 0x20);
  }
  m.Effect(0, 16, 1, 0xF, 0x03);
  m.Effect(1, 32, 2, 0xF, 0xA0);   // tempo 160
  return m;
}

// FNV-1a over the samples as 16-bit values.
uint64_t Checksum(const std::vector<int16_t>& samples) {
  uint64_t h = 14695981039346656037ull;
  for (int16_t s : samples) {
    for (int shift = 0; shift < 16; shift += 8) {
      h ^= uint8_t(uint16_t(s) >> shift);
      h *= 1099511628211ull;
    }
  }
  return h;
}

// The song played for 20 s into host; the card mixes from the end of
// retrace mixFrom on (from the start without it).
void PlaySong(Recorder& host, std::optional<uint64_t> mixFrom) {
  machine::ResetMachine();
  ForgetMusicState();
  machine::AttachSoundCard();
  machine::SetHost(&host);
  GusDetect();
  GusInit();
  PlayerReset();
  const std::vector<uint8_t> bytes = Song().Bytes();
  EXPECT_EQ(LoadModule(bytes.data(), uint16_t(bytes.size())), LoadOk);
  MasterVolume = 15;
  PlayerStart();
  if (mixFrom) {
    machine::SetSoundCardMixing(false);
    machine::AdvanceTo(machine::RetraceEnd(*mixFrom));
    machine::SetSoundCardMixing(true);
  }
  machine::AdvanceTo(machine::FromSeconds(20));
  PlayerStop();
  machine::FlushAudio();
  machine::SetHost(nullptr);
  machine::DetachSoundCard();
  ReleasePatterns();
}

std::vector<int16_t> PlaySong(std::optional<uint64_t> mixFrom = std::nullopt) {
  Recorder host;
  PlaySong(host, mixFrom);
  return host.samples;
}

TEST(CardOutput, ASongSoundsBitForBitAsItAlwaysHas) {
  const std::vector<int16_t> samples = PlaySong();
  ASSERT_EQ(samples.size(), 2u * 20 * machine::AudioRate);
  int32_t peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(int32_t(s)));
  EXPECT_GT(peak, 8000) << "the song is heard";
  EXPECT_EQ(Checksum(samples), 0x37145c0e3984b72cull);
}

// A replay runs the card without mixing up to the frame it lands on: from
// there the output is the straight run's, sample for sample, and before it
// silence of the same length; wherever in the song the switch comes.
TEST(CardOutput, MixingSwitchedOnAtARetraceGivesTheStraightRunFromThere) {
  const std::vector<int16_t> straight = PlaySong();
  for (uint64_t retrace : {0u, 3u, 200u, 701u, 1213u}) {
    SCOPED_TRACE("mixing from retrace " + std::to_string(retrace));
    const std::vector<int16_t> replay = PlaySong(retrace);
    ASSERT_EQ(replay.size(), straight.size());
    const auto from = size_t(2 * ((machine::RetraceEnd(retrace) * machine::AudioRate + machine::UnitsPerSecond - 1) /
                                  machine::UnitsPerSecond));
    EXPECT_TRUE(std::all_of(replay.begin(), replay.begin() + ptrdiff_t(from), [](int16_t s) { return s == 0; }));
    const auto [differs, _] =
        std::mismatch(replay.begin() + ptrdiff_t(from), replay.end(), straight.begin() + ptrdiff_t(from));
    EXPECT_EQ(differs - replay.begin(), replay.end() - replay.begin()) << "the first sample that differs";
  }
}

// Each channel's own output, summed, is the mix; a channel muted from the
// start is its own output taken out of the mix, and the player, its song
// positions and every other channel go on exactly as before.
TEST(CardOutput, AMutedChannelIsItsOwnOutputTakenOutOfTheMix) {
  KeepChannelOutputs(true);
  Recorder whole, muted;
  PlaySong(whole, std::nullopt);
  SetMutedChannels(0b0010);
  PlaySong(muted, std::nullopt);
  HearAllChannels();
  KeepChannelOutputs(false);
  EXPECT_EQ(Checksum(whole.samples), 0x37145c0e3984b72cull) << "keeping the outputs changed the mix";
  EXPECT_EQ(muted.positions, whole.positions);
  ASSERT_EQ(muted.samples.size(), whole.samples.size());
  for (const Recorder* r : {&whole, &muted})
    for (const std::vector<int16_t>& own : r->channels) ASSERT_EQ(own.size(), whole.samples.size());
  int32_t peak = 0;
  for (size_t i = 0; i < whole.samples.size(); ++i) {
    int32_t all = 0, others = 0;
    for (size_t c = 0; c < ChannelTotal; ++c) {
      all += whole.channels[c][i];
      if (c == 1) continue;
      others += whole.channels[c][i];
      ASSERT_EQ(muted.channels[c][i], whole.channels[c][i]) << "channel " << c << ", sample " << i;
    }
    ASSERT_EQ(whole.samples[i], std::clamp(all, -32768, 32767)) << "sample " << i;
    ASSERT_EQ(muted.samples[i], std::clamp(others, -32768, 32767)) << "sample " << i;
    ASSERT_EQ(muted.channels[1][i], 0) << "sample " << i;
    peak = std::max(peak, std::abs(int32_t(whole.channels[1][i])));
  }
  EXPECT_GT(peak, 4000) << "channel 1 is heard in the whole mix";
}

}  // namespace
}  // namespace musictest
