#include "machine/ultrasound_mix.h"

namespace machine::ultrasound {

void MixRunScalar(const uint8_t* memory, uint32_t pos, uint32_t step, int32_t gainLeft, int32_t gainRight,
                  int32_t* mix, int count) {
  for (int k = 0; k < count; ++k, pos += step, mix += 2) {
    const int32_t s = InterpolatedSample(memory, pos);
    mix[0] += s * gainLeft >> 15;
    mix[1] += s * gainRight >> 15;
  }
}

void SaturateScalar(const int32_t* mix, int16_t* out, int count) {
  for (int i = 0; i < count; ++i) out[i] = Saturate(mix[i]);
}

bool MixerAvailable(Mixer m) {
  if (m == Mixer::Avx2) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();   // in case the first call comes before the constructors have run
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
  }
  return true;
}

Mixer FastestMixer() { return MixerAvailable(Mixer::Avx2) ? Mixer::Avx2 : Mixer::Scalar; }

void SaturateMix(const int32_t* mix, int16_t* out, int count, Mixer m) {
  if (m == Mixer::Avx2 && MixerAvailable(Mixer::Avx2))
    SaturateAvx2(mix, out, count);
  else
    SaturateScalar(mix, out, count);
}

}  // namespace machine::ultrasound
