#include "host/modplay/output_tee.h"

#include <algorithm>

namespace host {

void FadeOut::Apply(int16_t* samples, size_t frames, int64_t first) const {
  const int64_t span = std::max<int64_t>(to - from, 1);
  for (size_t k = 0; k < frames; ++k) {
    const int64_t left = std::clamp<int64_t>(to - (first + int64_t(k)), 0, span);
    if (left == span) continue;
    int16_t* frame = samples + 2 * k;
    frame[0] = int16_t(frame[0] * left / span);
    frame[1] = int16_t(frame[1] * left / span);
  }
}

OutputTee::OutputTee(machine::Host& next, std::optional<FadeOut> fade, StemFiles* stems)
    : next_(next), fade_(fade), stems_(stems) {}

void OutputTee::QueueAudio(const int16_t* samples, size_t frames) {
  const int64_t first = frames_;
  frames_ += int64_t(frames);
  if (fade_) {
    faded_.assign(samples, samples + 2 * frames);
    fade_->Apply(faded_.data(), frames, first);
    samples = faded_.data();
  }
  if (stems_) {
    if (fade_)
      stems_->Write(frames, [&](int16_t* part, size_t n) { fade_->Apply(part, n, first); });
    else
      stems_->Write(frames);
  }
  next_.QueueAudio(samples, frames);
}

}  // namespace host
