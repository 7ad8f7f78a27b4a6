// The inner loops of the card's mixer: one voice's interpolated samples
// added to the mix over a run that has no loop end in it, and the mix
// clamped to the 16-bit output. Each has two builds that give the same bits:
// plain C++ for any processor, and AVX2 (eight frames at a time) where the
// processor has it.
#pragma once
#include <algorithm>
#include <cstdint>

#include "machine/ultrasound_voice.h"

namespace machine::ultrasound {

// Adds count samples, the k-th at position pos + k × step (1/1024 bytes),
// each side weighted by its half gain (32768 = unity), to mix (interleaved
// left, right). memory holds MemoryBytes bytes; every position's byte
// address is at most FFFFFh, so the byte after it is at most the mirror.
using MixRunFunction = void (*)(const uint8_t* memory, uint32_t pos, uint32_t step, int32_t gainLeft,
                                int32_t gainRight, int32_t* mix, int count);

void MixRunScalar(const uint8_t* memory, uint32_t pos, uint32_t step, int32_t gainLeft, int32_t gainRight,
                  int32_t* mix, int count);
void MixRunAvx2(const uint8_t* memory, uint32_t pos, uint32_t step, int32_t gainLeft, int32_t gainRight,
                int32_t* mix, int count);

inline int16_t Saturate(int32_t s) { return int16_t(std::clamp<int32_t>(s, -32768, 32767)); }

// The mix clamped to 16 bits, count values.
void SaturateScalar(const int32_t* mix, int16_t* out, int count);
void SaturateAvx2(const int32_t* mix, int16_t* out, int count);
void SaturateMix(const int32_t* mix, int16_t* out, int count, Mixer m);

// One sample of a run: linear interpolation towards the next byte. It is
// 16-bit, so its product with a half gain fits 32 bits.
inline int32_t InterpolatedSample(const uint8_t* memory, uint32_t pos) {
  const uint32_t a = pos >> FractionBits;
  const int32_t s0 = int8_t(memory[a]), s1 = int8_t(memory[a + 1]);
  return s0 * 256 + ((s1 - s0) * int32_t(pos & FractionMask) >> 2);
}

}  // namespace machine::ultrasound
