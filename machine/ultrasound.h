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

// Mixing on (the default) or off. Off, the card still runs every voice as
// if it mixed (positions, loops, ends, every register's effect) but its
// output is silence of the same length: for a replay that nobody hears,
// switched on again where the replay lands. A setting of the host's, like
// the host itself: power-on, fitting a card and restoring a snapshot leave
// it as it is.
void SetSoundCardMixing(bool on);
bool SoundCardMixing();

// The copy of card memory that snapshots share: the last one made in this
// process when it holds these bytes, else a new one.
std::shared_ptr<const CardMemory> ShareCardMemory(std::vector<uint8_t> bytes);

}  // namespace machine
