// What the mute keys do to the channels, and which card voices that mutes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "machine/ultrasound.h"
#include "music/channel_mix.h"

namespace {

TEST(ChannelMix, MuteSoloAndAllBack) {
  struct Step {
    const char* what;
    std::function<void()> act;
    unsigned muted;   // the channels muted after it
  };
  const std::vector<Step> steps = {
      {"channel 2 muted", [] { ToggleChannel(1); }, 0b0010},
      {"and 4", [] { ToggleChannel(3); }, 0b1010},
      {"2 heard again", [] { ToggleChannel(1); }, 0b1000},
      {"3 alone", [] { SoloChannel(2); }, 0b1011},
      {"3 alone again: all back", [] { SoloChannel(2); }, 0b0000},
      {"1 alone", [] { SoloChannel(0); }, 0b1110},
      {"4 alone instead", [] { SoloChannel(3); }, 0b0111},
      {"1 heard too", [] { ToggleChannel(0); }, 0b0110},
      {"4 alone, from there", [] { SoloChannel(3); }, 0b0111},
      {"all back", [] { HearAllChannels(); }, 0b0000},
      {"a mask", [] { SetMutedChannels(0b0101); }, 0b0101},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(MutedChannels(), s.muted) << s.what;
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(machine::VoiceMuted(c + 1), bool(s.muted >> c & 1)) << s.what << ", channel " << c;
    EXPECT_FALSE(machine::VoiceMuted(0)) << "voice 0 plays no channel";
    EXPECT_FALSE(machine::VoiceMuted(5)) << s.what;
  }
  HearAllChannels();
}

}  // namespace
