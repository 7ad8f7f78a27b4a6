// The song's channels as a listener takes them apart: each one muted or
// heard, one heard alone, and what each adds to the card's output. This is
// the card's mixing of the channel's voice alone: the player, the song
// position and the picture stay what they are.
#pragma once
#include <cstdint>
#include <span>

// Bit c for channel c, 0..3.
void SetMutedChannels(unsigned mask);
unsigned MutedChannels();
void ToggleChannel(int c);
// Channel c alone; when it already is the only one heard, all of them again.
void SoloChannel(int c);
void HearAllChannels();

// Each channel's own part of what the card last handed over, kept while on
// (machine::VoiceOutput of its voice).
void KeepChannelOutputs(bool on);
std::span<const int16_t> ChannelOutput(int c);
