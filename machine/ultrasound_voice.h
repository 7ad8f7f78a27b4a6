// One voice of the sound card: its registers and how it plays from card memory.
#pragma once
#include <cstdint>

namespace machine::ultrasound {

constexpr uint32_t MemorySize = 1u << 20;   // 1 MiB, 20-bit byte addresses
constexpr uint32_t AddressMask = MemorySize - 1;
// Card memory as the mixer reads it: the 1 MiB, a copy of byte 0 behind it
// (the interpolation of the last byte reads it) and zero bytes, so that a
// read of up to 16 bytes from any address stays inside.
constexpr uint32_t MemoryBytes = MemorySize + 16;
// Positions are kept in 1/1024 bytes, the unit of the frequency control.
constexpr int FractionBits = 10;
constexpr uint32_t FractionMask = (1u << FractionBits) - 1;

// Voice control (register 00h) bits.
constexpr uint8_t VoiceStopped = 0x01;       // set by the card when a play-once voice reaches its end
constexpr uint8_t VoiceStopRequest = 0x02;
constexpr uint8_t VoiceLoop = 0x08;

struct Voice {
  uint8_t control = VoiceStopped | VoiceStopRequest;    // 00h
  uint16_t frequency = 0;                               // 01h, step in 1/1024 bytes per output sample
  uint16_t loopStartHigh = 0, loopStartLow = 0;         // 02h/03h as written
  uint16_t loopEndHigh = 0, loopEndLow = 0;             // 04h/05h as written
  uint32_t loopStart = 0, loopEnd = 0;                  // byte addresses 0..FFFFFh
  uint8_t rampRate = 0, rampStart = 0, rampEnd = 0;     // 06h..08h, stored only
  uint8_t rampControl = 0;                              // 0Dh, stored only
  uint16_t volume = 0;                                  // 09h
  uint32_t position = 0;                                // 0Ah/0Bh: byte address << 10 | fraction
  uint8_t pan = 7;                                      // 0Ch, 0..15
  int32_t gainLeft = 0, gainRight = 0;                  // from volume and pan, 65536 = unity

  bool Running() const { return (control & (VoiceStopped | VoiceStopRequest)) == 0; }
};

// The card's address split: high part = (A >> 7) & 1FFFh, low part =
// (A & 7Fh) << 9; the low 9 bits of the low part are a fraction.
constexpr uint32_t JoinAddress(uint16_t high, uint16_t low) {
  return uint32_t(high & 0x1FFF) << 7 | uint32_t(low >> 9 & 0x7F);
}
constexpr uint16_t AddressHigh(uint32_t address) { return uint16_t(address >> 7 & 0x1FFF); }
constexpr uint16_t AddressLow(uint32_t address) { return uint16_t((address & 0x7F) << 9); }

// The amplitude of a volume register value: its top 12 bits are a 4-bit
// exponent and an 8-bit mantissa, so every 256 steps double it; 0 is silence.
// 2^24 is the top of the scale.
uint32_t VolumeAmplitude(uint16_t volume);

// Brings gainLeft/gainRight up to date after a volume or pan change.
void UpdateGain(Voice& v);

// The builds of the mixer's inner loops; they give the same output. A build
// the processor cannot run is never used: the plain one runs instead.
enum class Mixer { Scalar, Avx2 };
bool MixerAvailable(Mixer m);   // the processor can run it
Mixer FastestMixer();

// Adds count output samples of the voice to mix (interleaved left, right),
// advancing its position and stopping or looping it at the loop end. memory
// holds MemoryBytes bytes (see above).
void MixVoice(Voice& v, const uint8_t* memory, int32_t* mix, int count, Mixer m);
// Moves the voice on by count output samples exactly as MixVoice does,
// without mixing them.
void AdvanceVoice(Voice& v, int count);

// A voice's share of the output while it is muted or heard again: level out
// of RampLevels, moved one step towards target before each of count frames
// of its samples (interleaved left, right) is scaled by it. At the top the
// samples stay exactly as they are, at 0 they are silence.
constexpr uint16_t RampLevels = 256;
void RampVoice(int32_t* samples, int count, uint16_t& level, uint16_t target);

}  // namespace machine::ultrasound
