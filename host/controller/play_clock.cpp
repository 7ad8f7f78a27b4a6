#include "host/controller/play_clock.h"

#include <algorithm>
#include <limits>

namespace host {

namespace {

// Behind the wall clock by more than this, a silent run is taken up from
// where it is.
constexpr double MaxLag = 0.25;

// A wait on a played count that moves in steps looks this often.
constexpr double StepLook = 0.001;

}  // namespace

double PlayClock::Now() const {
  if (const auto played = sound_.Played()) return *played;
  if (wallStart_ < 0) return 0;
  return (pausedAt_ >= 0 ? pausedAt_ : clocks_.WallSeconds()) - wallStart_;
}

double PlayClock::Heard() const { return Now() - (Silent() ? 0.0 : sound_.Latency()); }

void PlayClock::Pause(bool paused) {
  sound_.Pause(paused);
  if (paused) {
    if (pausedAt_ < 0) pausedAt_ = clocks_.WallSeconds();
  } else if (pausedAt_ >= 0) {
    if (wallStart_ >= 0) wallStart_ += clocks_.WallSeconds() - pausedAt_;
    pausedAt_ = -1;
  }
}

double PlayClock::Jump() {
  frames_.Clear();
  sound_.Drop();
  if (wallStart_ < 0) wallStart_ = clocks_.WallSeconds();
  return Now();
}

// With sound, a present with vertical sync may wait for a refresh: the
// sound is that much further ahead, so that it never runs dry meanwhile.
double PlayClock::Early(double at) {
  const double target = at - sound_.Lead() - (Silent() ? 0.0 : clocks_.RefreshPeriod());
  if (Silent() && pausedAt_ < 0 && (wallStart_ < 0 || Now() - target > MaxLag))
    wallStart_ = clocks_.WallSeconds() - target;
  return target - Now();
}

double PlayClock::Nap(double seconds) const {
  return !Silent() && sound_.PlayedInSteps() ? std::min(seconds, StepLook) : seconds;
}

void PlayClock::Add(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac) {
  frames_.Add(info, at, pixels, dac, Heard());
}

double PlayClock::UntilDue() const {
  const FramePacer::Frame* next = frames_.Oldest();
  return next ? std::max(next->at - Heard(), 0.0) : std::numeric_limits<double>::infinity();
}

const FramePacer::Frame* PlayClock::TakeDue() {
  if (pausedAt_ >= 0) return nullptr;
  return frames_.Take(Heard(), clocks_.WallSeconds(), Refresh{clocks_.RefreshPeriod(), clocks_.RefreshSeen()});
}

}  // namespace host
