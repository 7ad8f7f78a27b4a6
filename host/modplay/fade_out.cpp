#include "host/modplay/fade_out.h"

#include <algorithm>

namespace host {

void FadeSpan::Apply(int16_t* samples, size_t frames, int64_t first) const {
  const int64_t span = std::max<int64_t>(to - from, 1);
  for (size_t k = 0; k < frames; ++k) {
    const int64_t left = std::clamp<int64_t>(to - (first + int64_t(k)), 0, span);
    if (left == span) continue;
    int16_t* frame = samples + 2 * k;
    frame[0] = int16_t(frame[0] * left / span);
    frame[1] = int16_t(frame[1] * left / span);
  }
}

void FadedSound::Queue(const int16_t* samples, size_t frames) {
  faded_.assign(samples, samples + 2 * frames);
  fade_.Apply(faded_.data(), frames, frames_);
  frames_ += int64_t(frames);
  SoundRelay::Queue(faded_.data(), frames);
}

}  // namespace host
