// A place in the show to start from or to seek to: a time, meaning the first
// frame displayed at or after it, or a step of the timeline, meaning the frame
// of its begin line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "machine/time.h"

namespace host {

struct ShowTarget {
  enum class Kind { Time, Step, End } kind = Kind::Time;
  machine::Time time = 0;   // Kind::Time
  int step = 0;             // Kind::Step: 0 .. TimelineSteps() - 1

  static ShowTarget At(machine::Time t) { return {Kind::Time, t < 0 ? 0 : t, 0}; }
  static ShowTarget Seconds(double s) { return At(machine::FromSeconds(s)); }
  // Frame n, displayed from the end of retrace n.
  static ShowTarget Frame(uint64_t retrace) { return At(machine::RetraceEnd(retrace)); }
  static ShowTarget Step(int index) { return {Kind::Step, 0, index}; }
  static ShowTarget End() { return {Kind::End, 0, 0}; }
};

// A time as people type it, "65", "65.5", "1:05" or "1:05.5" (the title's
// m:ss.t), or a step by its title or by its name as the trace gives it
// ("Landscape", "LandscapeScene", in any case); nothing when the text is
// neither.
std::optional<ShowTarget> ParseShowTarget(const std::string& text);

// The step of that title or name, in any case, or -1.
int StepIndex(const std::string& name);

// The step whose title or name a mistyped word comes nearest to, in letters
// put in, left out or changed (any case), when it is near enough to be what
// was meant; else -1.
int NearestStep(const std::string& word);

// The first frame displayed at or after show time t.
uint64_t FirstFrameAtOrAfter(machine::Time t);
// The last frame displayed at or before show time t: the last a run that
// ends there (--until) shows; frame 0 before it is displayed.
uint64_t LastFrameAtOrBefore(machine::Time t);

}  // namespace host
