// Where the steps of the show begin and where it ends, as a pass of the show
// finds them: the trace's begin lines, the frame a step's target lands on,
// the step that drew a frame, the seek bar's marks and the show's length.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/controller/show_target.h"
#include "machine/time.h"

namespace host {

// A moment of the show: where a step begins, or where the closing begins.
struct StepMark {
  uint64_t retrace = 0;     // the first frame in which it is seen
  machine::Time time = 0;
  unsigned order = 0, row = 0;

  bool operator==(const StepMark&) const = default;
};

// A place a target lands on: its frame, that frame's time and the step
// that drew it (-1 for start-up, before the first step).
struct Landing {
  uint64_t retrace = 0;
  machine::Time time = 0;
  int step = -1;
};

class ShowMap {
 public:
  ShowMap();

  // What a pass sees, in the order it sees it.
  void StepBegins(int step, const StepMark& mark);
  void ClosingBegins(const StepMark& mark, uint64_t lastFrame);
  // What another pass of the same show found that this map lacks.
  void Add(const ShowMap& other);

  const std::optional<StepMark>& Step(int step) const { return steps_[size_t(step)]; }
  // Where the closing began: the show's length.
  const std::optional<StepMark>& End() const { return end_; }
  // The last frame displayed, once a pass got to the end.
  std::optional<uint64_t> LastFrame() const { return lastFrame_; }

  // The step that drew frame r, the last to have begun by then; as far as
  // the steps seen so far tell.
  int StepOfFrame(uint64_t retrace) const;
  // Where a target lands; nothing when that is not known yet (a step not
  // seen), or past the end.
  std::optional<Landing> Land(const ShowTarget& target) const;

  bool operator==(const ShowMap&) const = default;

 private:
  std::vector<std::optional<StepMark>> steps_;
  std::optional<StepMark> end_;
  std::optional<uint64_t> lastFrame_;
};

}  // namespace host
