// Built for AVX2 function by function, so the rest of the program runs on
// any x86-64; the mixer calls it only after asking the processor.
#include <immintrin.h>

#include "machine/ultrasound_mix.h"

namespace machine::ultrasound {

namespace {

#define AVX2 __attribute__((target("avx2"), always_inline)) inline

struct Gains {
  __m256i left, right;
};

// Eight samples of InterpolatedSample from the four bytes at each one's
// address: the low two are the sample and its neighbour, sign-extended by
// shifting them to the top.
AVX2 __m256i Interpolate(__m256i bytes, __m256i p) {
  const __m256i s0 = _mm256_srai_epi32(_mm256_slli_epi32(bytes, 24), 24);
  const __m256i s1 = _mm256_srai_epi32(_mm256_slli_epi32(bytes, 16), 24);
  const __m256i fraction = _mm256_and_si256(p, _mm256_set1_epi32(int32_t(FractionMask)));
  const __m256i slope = _mm256_mullo_epi32(_mm256_sub_epi32(s1, s0), fraction);
  return _mm256_add_epi32(_mm256_slli_epi32(s0, 8), _mm256_srai_epi32(slope, 2));
}

// Left, right pairs of eight frames: frames 0..3 in first, 4..7 in second.
AVX2 void Weigh(__m256i s, const Gains& g, __m256i& first, __m256i& second) {
  const __m256i left = _mm256_srai_epi32(_mm256_mullo_epi32(s, g.left), 15);
  const __m256i right = _mm256_srai_epi32(_mm256_mullo_epi32(s, g.right), 15);
  // Unpacking pairs frames 0, 1, 4, 5 and 2, 3, 6, 7; the halves are then put in order.
  const __m256i low = _mm256_unpacklo_epi32(left, right), high = _mm256_unpackhi_epi32(left, right);
  first = _mm256_permute2x128_si256(low, high, 0x20);
  second = _mm256_permute2x128_si256(low, high, 0x31);
}

// Sixteen bytes from a0 hold every byte that eight samples read when the
// step is at most two bytes: a7 + 1 - a0 <= (1023 + 7 × 2048) / 1024 + 1 = 15.
constexpr uint32_t WindowStep = 2048;

// The two bytes at each of the eight addresses a in the low half of its lane
// (the upper half is zero). The step decides how they are fetched: one
// 16-byte load from the first address and a shuffle, or a gather.
template <bool Window>
AVX2 __m256i SampleBytes(const uint8_t* memory, __m256i a, uint32_t a0, __m256i live) {
  if constexpr (Window) {
    const __m256i window = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(memory + a0)));
    const __m256i d = _mm256_sub_epi32(a, _mm256_set1_epi32(int32_t(a0)));
    const __m256i pick = _mm256_or_si256(_mm256_or_si256(d, _mm256_slli_epi32(_mm256_add_epi32(d, _mm256_set1_epi32(1)), 8)),
                                         _mm256_set1_epi32(int32_t(0x80800000)));
    (void)live;   // a lane past the run picks some byte of the window
    return _mm256_shuffle_epi8(window, pick);
  } else {
    return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(memory), a, live, 1);
  }
}

template <bool Window>
AVX2 void MixRun(const uint8_t* memory, uint32_t pos, uint32_t step, int32_t gainLeft, int32_t gainRight,
                 int32_t* mix, int count) {
  // Positions stay below 2^30 inside a run, so signed lanes hold them.
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i p = _mm256_add_epi32(_mm256_set1_epi32(int32_t(pos)), _mm256_mullo_epi32(lane, _mm256_set1_epi32(int32_t(step))));
  const __m256i stride = _mm256_set1_epi32(int32_t(step * 8));
  const __m256i all = _mm256_set1_epi32(-1);
  const Gains g{_mm256_set1_epi32(gainLeft), _mm256_set1_epi32(gainRight)};
  auto* out = reinterpret_cast<__m256i*>(mix);
  __m256i first, second;
  int k = 0;
  for (; k + 8 <= count; k += 8, out += 2, pos += 8 * step, p = _mm256_add_epi32(p, stride)) {
    const __m256i bytes = SampleBytes<Window>(memory, _mm256_srli_epi32(p, FractionBits), pos >> FractionBits, all);
    Weigh(Interpolate(bytes, p), g, first, second);
    _mm256_storeu_si256(out, _mm256_add_epi32(_mm256_loadu_si256(out), first));
    _mm256_storeu_si256(out + 1, _mm256_add_epi32(_mm256_loadu_si256(out + 1), second));
  }
  if (k == count) return;
  // The last 1..7 frames: lanes past the run neither read past the card
  // memory (their positions may lie beyond it) nor touch the mix.
  const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - k), lane);
  const __m256i bytes = SampleBytes<Window>(memory, _mm256_srli_epi32(p, FractionBits), pos >> FractionBits, live);
  Weigh(Interpolate(bytes, p), g, first, second);
  const __m256i liveLow = _mm256_unpacklo_epi32(live, live), liveHigh = _mm256_unpackhi_epi32(live, live);
  const __m256i liveFirst = _mm256_permute2x128_si256(liveLow, liveHigh, 0x20);
  const __m256i liveSecond = _mm256_permute2x128_si256(liveLow, liveHigh, 0x31);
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
