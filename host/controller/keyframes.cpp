#include "host/controller/keyframes.h"

#include <algorithm>
#include <tuple>

#include "machine/clock.h"

namespace host {

bool Keyframes::Before(const Keyframe& a, const Keyframe& b) {
  return std::tuple(a.time, a.step, a.inside) < std::tuple(b.time, b.step, b.inside);
}

void Keyframes::Passed() {
  passedAt_ = Clock::now();
  passedRetrace_ = machine::RetracesEnded();
}

void Keyframes::PassStarts(int step) {
  step_ = step;
  Passed();
}

void Keyframes::StepBegins(int step) {
  step_ = step;
  Take(step, false);
  Passed();
}

void Keyframes::ResumePoint() {
  if (step_ < 0) return;
  const bool due = machine::RetracesEnded() >= passedRetrace_ + spacing_.frames &&
                   std::chrono::duration<double>(Clock::now() - passedAt_).count() >= spacing_.seconds;
  // A place that has a keyframe restarts the count, as a new one does.
  Keyframe here;
  here.step = step_;
  here.inside = true;
  here.time = machine::Now();
  const auto at = std::lower_bound(list_.begin(), list_.end(), here, Before);
  const bool known = at != list_.end() && !Before(here, *at);
  if (known || (due && Take(step_, true))) Passed();
}

bool Keyframes::Take(int step, bool inside) {
  Keyframe k;
  k.step = step;
  k.inside = inside;
  k.retrace = machine::RetracesEnded();
  k.time = machine::Now();
  const auto at = std::lower_bound(list_.begin(), list_.end(), k, Before);
  if (at != list_.end() && !Before(k, *at)) return false;
  // The keyframe before it is the nearest in the show, and the likeliest to
  // hold the same bytes.
  machine::TakeSnapshot(k.snapshot, at == list_.begin() ? nullptr : &std::prev(at)->snapshot);
  list_.insert(at, std::move(k));
  return true;
}

void Keyframes::Add(const Keyframes& other) {
  for (const Keyframe& k : other.list_) {
    const auto at = std::lower_bound(list_.begin(), list_.end(), k, Before);
    if (at == list_.end() || Before(k, *at)) list_.insert(at, k);
  }
}

int Keyframes::For(const ShowTarget& target) const {
  int best = -1;
  for (int i = 0; i < int(list_.size()); ++i) {
    const Keyframe& k = list_[size_t(i)];
    switch (target.kind) {
      case ShowTarget::Kind::Time:
        if (k.retrace <= FirstFrameAtOrAfter(target.time)) best = i;
        break;
      // The target is the step's begin line: a pass must come to it.
      case ShowTarget::Kind::Step:
        if (k.step < target.step || (k.step == target.step && !k.inside)) best = i;
        break;
      case ShowTarget::Kind::End: best = i; break;
    }
  }
  return best;
}

size_t Keyframes::Bytes() const {
  std::vector<const machine::Snapshot*> snapshots;
  for (const Keyframe& k : list_) snapshots.push_back(&k.snapshot);
  return machine::SnapshotsSize(snapshots);
}

}  // namespace host
