/*
 * Resamples 16-bit stereo sound by a whole factor before relaying it. At most one of up_ and down_
 * is above 1, and with both at 1 the samples pass through untouched. The last sample and the
 * half-gathered group outlive each Queue call, so the result does not depend on how the caller
 * cuts its blocks.
 */
#include "host/controller/tape_speed.h"

#include <algorithm>
#include <cmath>

namespace host {

void TapeSpeed::HandOnGroup() {
  if (held_ == 0) return;
  // Dividing by held_ rather than down_ gives a true mean even for a group cut short by a change
  // of pace.
  for (const int32_t s : sum_) out_.push_back(int16_t(s / held_));
  sum_[0] = sum_[1] = 0;
  held_ = 0;
}

void TapeSpeed::Pace(double factor) {
  out_.clear();
  HandOnGroup();
  if (!out_.empty()) SoundRelay::Queue(out_.data(), out_.size() / 2);
  up_ = factor < 1 ? std::max(1, int(std::lround(1 / factor))) : 1;
  down_ = factor > 1 ? std::max(1, int(std::lround(factor))) : 1;
}

void TapeSpeed::Drop() {
  sum_[0] = sum_[1] = 0;
  held_ = 0;
  SoundRelay::Drop();
}

void TapeSpeed::Queue(const int16_t* samples, size_t frames) {
  if (frames == 0) return;
  if (up_ == 1 && down_ == 1) {
    SoundRelay::Queue(samples, frames);
    // Kept at the normal pace too, so that a change to a slower one interpolates from the sample
    // handed on last.
    last_[0] = samples[2 * frames - 2];
    last_[1] = samples[2 * frames - 1];
    return;
  }
  out_.clear();
  out_.reserve(2 * frames * size_t(up_) / size_t(down_) + 2);
  for (size_t i = 0; i < frames; ++i) {
    const int32_t now[2] = {samples[2 * i], samples[2 * i + 1]};
    // At a quarter of the pace up_ is 4: from 0 to 100 the samples made are 25, 50, 75 and 100.
    if (up_ > 1) {
      // From the sample before up to this one, which is the last of them.
      for (int j = 1; j <= up_; ++j)
        for (int c = 0; c < 2; ++c) out_.push_back(int16_t(last_[c] + (now[c] - last_[c]) * j / up_));
    } else {
      sum_[0] += now[0];
      sum_[1] += now[1];
      if (++held_ == down_) HandOnGroup();
    }
    last_[0] = now[0];
    last_[1] = now[1];
  }
  if (!out_.empty()) SoundRelay::Queue(out_.data(), out_.size() / 2);
}

}  // namespace host
