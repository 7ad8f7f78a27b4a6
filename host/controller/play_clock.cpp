#include "host/controller/play_clock.h"

#include <algorithm>
#include <limits>

namespace host {

namespace {

// Behind the wall clock by more than this, a silent run is taken up from
// where it is.
constexpr double MaxLag = 0.25;

}  // namespace

double PlayClock::Now() const {
  if (const auto played = face_.SoundPlayed()) return *played;
  if (wallStart_ < 0) return 0;
  return (pausedAt_ >= 0 ? pausedAt_ : face_.WallSeconds()) - wallStart_;
}

double PlayClock::Heard() const { return Now() - (Silent() ? 0.0 : face_.SoundLatency()); }

void PlayClock::Pause(bool paused) {
  face_.PauseSound(paused);
  if (paused) {
    if (pausedAt_ < 0) pausedAt_ = face_.WallSeconds();
  } else if (pausedAt_ >= 0) {
    if (wallStart_ >= 0) wallStart_ += face_.WallSeconds() - pausedAt_;
    pausedAt_ = -1;
  }
}

double PlayClock::Jump() {
  frames_.Clear();
  face_.DropSound();
  if (wallStart_ < 0) wallStart_ = face_.WallSeconds();
  return Now();
}

double PlayClock::Early(double at) {
  const double target = at - face_.Lead();
  if (Silent() && pausedAt_ < 0 && (wallStart_ < 0 || Now() - target > MaxLag))
    wallStart_ = face_.WallSeconds() - target;
  return target - Now();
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
  return frames_.Take(Heard(), face_.WallSeconds(), Refresh{face_.RefreshPeriod(), face_.RefreshSeen()});
}

}  // namespace host
