// The wavetable sound card: 1 MiB of sample memory, 32 voice register sets
// and a mixer that renders what the voices play, up to the virtual time of
// each register write, into 44,100 Hz stereo frames for the host.
//
// Ports (relative to the base, 2x0h):
//   base + 0     mix control (write): bit 1 set mutes the output
//   base + 100h  MIDI status, read only as an access delay
//   base + 102h  voice select, 0..31
//   base + 103h  register select
//   base + 104h  data, low byte (a 16-bit register as one word access)
//   base + 105h  data, high byte (8-bit registers)
//   base + 107h  card memory byte at the address in registers 43h/44h
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/state.h"

namespace machine {

constexpr uint16_t DefaultSoundCardBase = 0x240;
constexpr int SoundCardVoices = 32;
constexpr uint32_t SoundCardMemorySize = 1u << 20;

// Fits the card, in its power-on state, at base and lets the clock drain its
// output. A card that was fitted before is taken out first.
void AttachSoundCard(uint16_t base = DefaultSoundCardBase);
// Hands the output up to now to the host, then takes the card out.
void DetachSoundCard();

// The last values a program wrote to a voice's registers, each 0 until the
// first write: what a register dump of the player shows.
struct VoiceWrites {
  uint16_t frequency = 0;   // 01h
  uint16_t volume = 0;      // 09h
  uint8_t pan = 0;          // 0Ch
  uint32_t position = 0;    // 0Ah/0Bh as a 20-bit byte address
};
VoiceWrites LastVoiceWrites(uint8_t voice);   // voice 0..31

// The voice runs at a volume above silence, as of the card's last look at
// it: a voice found silent stays so until the next register write.
bool VoiceSounding(uint8_t voice);

// Mixing on (the default) or off. Off, the card still runs every voice as
// if it mixed (positions, loops, ends, every register's effect) but its
// output is silence of the same length: for a replay that nobody hears,
// switched on again where the replay lands. A setting of the host's, like
// the host itself: power-on, fitting a card and restoring a snapshot leave
// it as it is.
void SetSoundCardMixing(bool on);
bool SoundCardMixing();

// A voice muted is taken out of the card's output, faded over
// VoiceRampFrames card samples (5.8 ms at 14 active voices) so that it never
// clicks, and faded back in the same way when it is heard again. Only what
// the voice adds to the output changes: it plays on as before (positions,
// loops, ends, every register). A setting of the host's, like mixing; a card
// fitted or restored starts with each voice where the setting puts it,
// without a ramp.
constexpr int VoiceRampFrames = 256;
void SetVoiceMuted(int voice, bool muted);   // voice 0..31
bool VoiceMuted(int voice);

// Each voice's own part of the output, kept for the voices in the mask (bit
// v for voice v): the frames the card last handed over (each RenderUpTo),
// as that voice added them, muted or faded as it was heard, clamped to 16
// bits; interleaved stereo, as many frames as the mix. At 14 active voices
// (one card sample a frame) their sum before clamping is the mix before its
// clamping; at other rates each is its own mean, and the sum may be off by
// the rounding. Empty for a voice not kept, or without a card. A setting of
// the host's, as muting is.
void SetVoiceOutputs(uint32_t voices);
std::span<const int16_t> VoiceOutput(int voice);

// The copy of card memory that snapshots share: the last one made in this
// process when it holds these bytes, else a new one.
std::shared_ptr<const CardMemory> ShareCardMemory(std::vector<uint8_t> bytes);

}  // namespace machine
