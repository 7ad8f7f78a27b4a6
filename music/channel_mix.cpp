#include "music/channel_mix.h"

#include "machine/ultrasound.h"
#include "music/player.h"

namespace {

constexpr unsigned AllChannels = (1u << ChannelTotal) - 1;

// Channel c plays on voice c + 1.
int VoiceOf(int c) { return c + 1; }

}  // namespace

void SetMutedChannels(unsigned mask) {
  for (int c = 0; c < ChannelTotal; ++c) machine::SetVoiceMuted(VoiceOf(c), mask >> c & 1);
}

unsigned MutedChannels() {
  unsigned mask = 0;
  for (int c = 0; c < ChannelTotal; ++c) mask |= unsigned(machine::VoiceMuted(VoiceOf(c))) << c;
  return mask;
}

void ToggleChannel(int c) { SetMutedChannels(MutedChannels() ^ (1u << c)); }

void SoloChannel(int c) {
  const unsigned others = AllChannels & ~(1u << c);
  SetMutedChannels(MutedChannels() == others ? 0 : others);
}

void HearAllChannels() { SetMutedChannels(0); }

void KeepChannelOutputs(bool on) {
  machine::SetVoiceOutputs(on ? AllChannels << VoiceOf(0) : 0);
}

std::span<const int16_t> ChannelOutput(int c) { return machine::VoiceOutput(VoiceOf(c)); }
