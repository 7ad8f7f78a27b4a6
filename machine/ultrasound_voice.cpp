#include "machine/ultrasound_voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "machine/state.h"
#include "machine/ultrasound_mix.h"

namespace machine::ultrasound {

namespace {

// Output level: the top of the volume scale is twice full scale, so that the
// player's loudest voice (volume 53700, about -17 dB on the card's curve) peaks
// near a quarter of full scale and four of them rarely clip.
constexpr int AmplitudeToGainShift = 7;   // 2^24 >> 7 = 2 × 65536

// Equal-power pan: 0 left only, 15 right only, 7 and 8 either side of centre.
struct PanLaw {
  std::array<int32_t, 16> left{}, right{};   // 32768 = unity
  PanLaw() {
    for (int p = 0; p < 16; ++p) {
      const double angle = p / 15.0 * std::numbers::pi / 2;
      left[p] = int32_t(std::lround(32768 * std::cos(angle)));
      right[p] = int32_t(std::lround(32768 * std::sin(angle)));
    }
  }
};
const PanLaw Pan;
SNAPSHOT_EXEMPT(Pan, "the pan law, a constant made once");

// Past the loop end of a looping voice: back by the loop length, keeping the
// overshoot. A loop that ends before it starts holds at the loop start.
uint32_t LoopBack(uint32_t position, uint32_t start, uint32_t end) {
  if (start >= end) return start;
  const uint32_t length = end - start;
  uint32_t over = position - end;
  if (over >= length) over %= length;
  return start + over;
}

template <bool Audible>
void Play(Voice& v, const uint8_t* memory, int32_t* mix, int count, MixRunFunction mixRun) {
  uint32_t pos = v.position;
  const uint32_t step = v.frequency;
  const uint32_t start = v.loopStart << FractionBits, end = v.loopEnd << FractionBits;
  const bool loop = v.control & VoiceLoop;
  // Half gains keep the products of 16-bit samples inside 32 bits.
  const int32_t gainLeft = v.gainLeft >> 1, gainRight = v.gainRight >> 1;
  int i = 0;
  while (i < count) {
    if (pos >= end) {
      if (!loop) {
        v.control |= VoiceStopped;
        break;
      }
      pos = LoopBack(pos, start, end);
    }
    // The samples before the loop end, without a check in between; a loop
    // that ends before it starts gives its start byte, one sample at a time.
    const uint32_t ahead = pos >= end ? 1 : step ? (end - pos + step - 1) / step : uint32_t(count - i);
    const int run = int(std::min<uint32_t>(ahead, uint32_t(count - i)));
    if constexpr (Audible) mixRun(memory, pos, step, gainLeft, gainRight, mix + 2 * i, run);
    pos += uint32_t(run) * step;
    i += run;
  }
  v.position = pos;
}

}  // namespace

uint32_t VolumeAmplitude(uint16_t volume) {
  const uint32_t level = volume >> 4;   // the low 4 bits only matter to ramps
  if (level == 0) return 0;
  return (256 + (level & 0xFF)) << (level >> 8);
}

void UpdateGain(Voice& v) {
  const int64_t gain = VolumeAmplitude(v.volume) >> AmplitudeToGainShift;
  v.gainLeft = int32_t(gain * Pan.left[v.pan & 15] >> 15);
  v.gainRight = int32_t(gain * Pan.right[v.pan & 15] >> 15);
}

void MixVoice(Voice& v, const uint8_t* memory, int32_t* mix, int count, Mixer m) {
  if (!v.Running()) return;
  if (v.gainLeft == 0 && v.gainRight == 0) {
    Play<false>(v, memory, mix, count, nullptr);   // silent, but it still moves on and ends
    return;
  }
  const bool avx2 = m == Mixer::Avx2 && MixerAvailable(Mixer::Avx2);
  Play<true>(v, memory, mix, count, avx2 ? MixRunAvx2 : MixRunScalar);
}

void AdvanceVoice(Voice& v, int count) {
  if (v.Running()) Play<false>(v, nullptr, nullptr, count, nullptr);
}

void RampVoice(int32_t* samples, int count, uint16_t& level, uint16_t target) {
  int k = 0;
  for (; k < count && level != target; ++k) {
    level = uint16_t(level < target ? level + 1 : level - 1);
    samples[2 * k] = samples[2 * k] * level / RampLevels;
    samples[2 * k + 1] = samples[2 * k + 1] * level / RampLevels;
  }
  if (level == 0) std::fill(samples + 2 * k, samples + 2 * count, 0);
}

}  // namespace machine::ultrasound
