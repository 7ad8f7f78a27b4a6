// Each channel's own output over the whole show: silent wherever its voice
// plays nothing (before its first note, between one-shot drums, after a
// cut), and heard where it plays.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <span>
#include <vector>

#include "driver/intro.h"
#include "host/controller/session.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/channel_mix.h"

namespace {

// The channels' outputs, and at every timer tick which voices sound then:
// after the tick's writes, a voice that is silent stays so until the next.
class Listener final : public machine::Host, public machine::Monitor {
 public:
  void QueueAudio(const int16_t*, size_t frames) override {
    for (int c = 0; c < 4; ++c) {
      const std::span<const int16_t> own = ChannelOutput(c);
      ASSERT_EQ(own.size(), 2 * frames);
      channels[size_t(c)].insert(channels[size_t(c)].end(), own.begin(), own.end());
    }
  }
  bool Console(std::string_view) override { return true; }
  void OnTick() override {
    Tick t;
    t.frame = (machine::Now() * machine::AudioRate + machine::UnitsPerSecond - 1) / machine::UnitsPerSecond;
    for (int c = 0; c < 4; ++c) t.sounding[size_t(c)] = machine::VoiceSounding(uint8_t(c + 1));
    ticks.push_back(t);
  }

  struct Tick {
    int64_t frame = 0;   // the first frame its writes reach
    std::array<bool, 4> sounding{};
  };
  std::array<std::vector<int16_t>, 4> channels;
  std::vector<Tick> ticks;
};

TEST(ShowVoices, EachChannelIsSilentWhereItsVoicePlaysNothing) {
  KeepChannelOutputs(true);
  Listener listener;
  host::Session session;
  session.seed = 1;
  machine::PowerOn(session.Machine(), &listener, &listener);
  EXPECT_EQ(IntroMain(), 0);
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
  KeepChannelOutputs(false);

  ASSERT_GT(listener.ticks.size(), 3000u);
  for (size_t c = 0; c < 4; ++c) {
    const std::vector<int16_t>& own = listener.channels[c];
    int64_t silentFrames = 0, heardPeak = 0;
    for (size_t i = 0; i + 1 < listener.ticks.size(); ++i) {
      const Listener::Tick& t = listener.ticks[i];
      const auto end = std::min<int64_t>(listener.ticks[i + 1].frame, int64_t(own.size() / 2));
      for (int64_t k = t.frame; k < end; ++k)
        for (int side = 0; side < 2; ++side) {
          const int16_t s = own[size_t(2 * k + side)];
          if (!t.sounding[c]) {
            ASSERT_EQ(s, 0) << "channel " << c + 1 << ", frame " << k << ", nothing playing";
          }
          heardPeak = std::max<int64_t>(heardPeak, std::abs(s));
        }
      if (!t.sounding[c]) silentFrames += std::max<int64_t>(end - t.frame, 0);
    }
    EXPECT_GT(silentFrames, 44100) << "channel " << c + 1 << ": the show has stretches without it";
    EXPECT_GT(heardPeak, 3000) << "channel " << c + 1 << " is heard";
  }
}

}  // namespace
