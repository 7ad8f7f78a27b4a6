// Built for AVX2 function by function, so the rest of the program runs on
// any x86-64; the mixer calls it only after asking the processor.
#include "machine/ultrasound_mix.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace machine::ultrasound {

namespace {

#define AVX2 __attribute__((target("avx2"), always_inline)) inline

// Sixteen bytes from a0 hold every byte that eight samples read when the
// step is at most two bytes: a7 + 1 - a0 <= (1023 + 7 × 2048) / 1024 + 1 = 15.
constexpr uint32_t WindowStep = 2048;

// Each lane's sample byte and the byte after it, as the high bytes of its two
// 16-bit halves (the low bytes zero). The step decides how they are fetched:
// one 16-byte load from the first address a0 and a shuffle, or a gather.
template <bool Window>
AVX2 __m256i SampleBytes(const uint8_t* memory, __m256i a, uint32_t a0, __m256i live) {
  if constexpr (Window) {
    const __m256i window = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(memory + a0)));
    // Bytes 1 and 3 of a lane take window bytes d and d + 1; 80h zeroes 0 and 2.
    const __m256i d = _mm256_sub_epi32(a, _mm256_set1_epi32(int32_t(a0)));
    const __m256i pick = _mm256_add_epi32(_mm256_mullo_epi32(d, _mm256_set1_epi32(0x01000100)),
                                          _mm256_set1_epi32(0x01800080));
    (void)live;   // a lane past the run picks some byte of the window
    return _mm256_shuffle_epi8(window, pick);
  } else {
    const __m256i bytes =
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(memory), a, live, 1);
    const __m256i pick = _mm256_setr_epi8(-128, 0, -128, 1, -128, 4, -128, 5, -128, 8, -128, 9, -128, 12, -128, 13,
                                          -128, 0, -128, 1, -128, 4, -128, 5, -128, 8, -128, 9, -128, 12, -128, 13);
    return _mm256_shuffle_epi8(bytes, pick);
  }
}

// InterpolatedSample of eight lanes: s0 × 256 + ((s1 − s0) × f >> 2) is
// (s0 × (1024 − f) + s1 × f) >> 2 exactly, as s0 × 1024 is a multiple of 4,
// and the sum is one multiply-add of the two 16-bit halves.
AVX2 __m256i Interpolate(__m256i bytes, __m256i p) {
  const __m256i samples = _mm256_srai_epi16(bytes, 8);   // s0 low, s1 high
  const __m256i f = _mm256_and_si256(p, _mm256_set1_epi32(int32_t(FractionMask)));
  const __m256i weights = _mm256_add_epi32(_mm256_slli_epi32(f, 16), _mm256_sub_epi32(_mm256_set1_epi32(1024), f));
  return _mm256_srai_epi32(_mm256_madd_epi16(samples, weights), 2);
}

// The left, right pairs of eight frames: frames 0..3 in first, 4..7 in second.
AVX2 void Weigh(__m256i s, __m256i gains, __m256i& first, __m256i& second) {
  const __m256i low = _mm256_permutevar8x32_epi32(s, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
  const __m256i high = _mm256_permutevar8x32_epi32(s, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
  first = _mm256_srai_epi32(_mm256_mullo_epi32(low, gains), 15);
  second = _mm256_srai_epi32(_mm256_mullo_epi32(high, gains), 15);
}

template <bool Window>
AVX2 void MixRun(const uint8_t* memory, uint32_t pos, uint32_t step, int32_t gainLeft, int32_t gainRight,
                 int32_t* mix, int count) {
  // Positions stay below 2^30 inside a run, so signed lanes hold them.
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i p = _mm256_add_epi32(_mm256_set1_epi32(int32_t(pos)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(step))));
  const __m256i stride = _mm256_set1_epi32(int32_t(step * 8));
  const __m256i all = _mm256_set1_epi32(-1);
  const __m256i gains = _mm256_setr_epi32(gainLeft, gainRight, gainLeft, gainRight, gainLeft, gainRight, gainLeft,
                                          gainRight);
  auto* out = reinterpret_cast<__m256i*>(mix);
  __m256i first, second;
  int k = 0;
  for (; k + 8 <= count; k += 8, out += 2, pos += 8 * step, p = _mm256_add_epi32(p, stride)) {
    const __m256i bytes = SampleBytes<Window>(memory, _mm256_srli_epi32(p, FractionBits), pos >> FractionBits, all);
    Weigh(Interpolate(bytes, p), gains, first, second);
    _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), first));
    _mm256_storeu_si256(out + 1, _mm256_add_epi32(_mm256_loadu_si256(out + 1), second));
  }
  if (k == count) return;
  // The last 1..7 frames: lanes past the run neither read past the card
  // memory (their positions may lie beyond it) nor touch the mix.
  const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - k), lane);
  const __m256i bytes = SampleBytes<Window>(memory, _mm256_srli_epi32(p, FractionBits), pos >> FractionBits, live);
  Weigh(Interpolate(bytes, p), gains, first, second);
  const __m256i liveFirst = _mm256_permutevar8x32_epi32(live, _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3));
  const __m256i liveSecond = _mm256_permutevar8x32_epi32(live, _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7));
  auto* m = reinterpret_cast<int*>(out);
  _mm256_maskstore_epi32(m, liveFirst, _mm256_add_epi32(_mm256_maskload_epi32(m, liveFirst), first));
  _mm256_maskstore_epi32(m + 8, liveSecond, _mm256_add_epi32(_mm256_maskload_epi32(m + 8, liveSecond), second));
}

}  // namespace

__attribute__((target("avx2"))) void MixRunAvx2(const uint8_t* memory, uint32_t pos, uint32_t step,
                                                int32_t gainLeft, int32_t gainRight, int32_t* mix, int count) {
  if (step <= WindowStep)
    MixRun<true>(memory, pos, step, gainLeft, gainRight, mix, count);
  else
    MixRun<false>(memory, pos, step, gainLeft, gainRight, mix, count);
}

__attribute__((target("avx2"))) void SaturateAvx2(const int32_t* mix, int16_t* out, int count) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mix + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mix + i + 8));
    // The pack saturates lane by lane (a0..3 b0..3 a4..7 b4..7); the permute puts it in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), packed);
  }
  SaturateScalar(mix + i, out + i, count - i);
}

#undef AVX2

}  // namespace machine::ultrasound

#else

namespace machine::ultrasound {

// Elsewhere there is no AVX2 and the mixer never asks for these.
void MixRunAvx2(const uint8_t* memory, uint32_t pos, uint32_t step, int32_t gainLeft, int32_t gainRight,
                int32_t* mix, int count) {
  MixRunScalar(memory, pos, step, gainLeft, gainRight, mix, count);
}

void SaturateAvx2(const int32_t* mix, int16_t* out, int count) { SaturateScalar(mix, out, count); }

}  // namespace machine::ultrasound

#endif
