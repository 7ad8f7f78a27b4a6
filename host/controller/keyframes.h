// Keyframes: the machine kept at places from which the show goes on exactly
// as a pass from power-on does. Each step's beginning has one, where the
// intro holds nothing in local variables; so do places inside the long
// steps, at the top of a pass of their loops (machine::ResumePoint), where
// all a scene needs is in its globals. Those are taken as a replay goes by,
// once it has run long enough since the keyframe before: a seek then never
// replays more than that from the keyframe it restores. Neighbouring
// keyframes share the blocks of memory they have in common.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/controller/show_target.h"
#include "machine/snapshot.h"
#include "machine/time.h"

namespace host {

struct Keyframe {
  int step = 0;              // the step it was taken in
  bool inside = false;       // at a resume point of the step's loop; else as the step began
  uint64_t retrace = 0;      // the first frame a pass from here shows
  machine::Time time = 0;    // show time it was taken at
  machine::Snapshot snapshot;
};

// How far apart the keyframes inside a step are: a resume point gets one
// once the replay since the keyframe before has taken this much wall time
// and gone past this many frames. The frames bound the memory a slow
// machine spends on them.
struct KeyframeSpacing {
  double seconds = 0.002;
  uint64_t frames = 20;
};

class Keyframes {
 public:
  explicit Keyframes(KeyframeSpacing spacing = {}) : spacing_(spacing) {}

  // A pass begins here, in `step` (-1 before the first): from power-on, from
  // a keyframe, or on from where the machine is. Its replay counts from here.
  void PassStarts(int step);
  // Step `step` begins: its keyframe, if it has none yet.
  void StepBegins(int step);
  // A resume point of the running step's loop, in a pass that replays with
  // nothing shown and no waits: a keyframe, when it is due and this place
  // has none.
  void ResumePoint();
  // Adds the keyframes of another list of the same show that this one lacks.
  void Add(const Keyframes& other);

  // The latest keyframe from which a pass reaches the target: its index, or
  // -1 when none does (power-on).
  int For(const ShowTarget& target) const;
  const Keyframe& operator[](int index) const { return list_[size_t(index)]; }
  const std::vector<Keyframe>& List() const { return list_; }
  // The memory they hold, each shared block counted once.
  size_t Bytes() const;

 private:
  using Clock = std::chrono::steady_clock;
  // Where a keyframe is in the list's order, the show's: by time, then by
  // step (several steps can begin at one moment), a step's beginning first.
  static bool Before(const Keyframe& a, const Keyframe& b);
  // Takes one here unless there is one: whether it was taken.
  bool Take(int step, bool inside);
  void Passed();

  KeyframeSpacing spacing_;
  std::vector<Keyframe> list_;
  int step_ = -1;                  // the step running in this pass
  Clock::time_point passedAt_{};   // the last keyframe this pass took or went by
  uint64_t passedRetrace_ = 0;
};

}  // namespace host
