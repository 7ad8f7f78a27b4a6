#include "host/controller/show_map.h"

#include "driver/timeline.h"

namespace host {

ShowMap::ShowMap() : steps_(size_t(TimelineSteps())) {}

void ShowMap::StepBegins(int step, const StepMark& mark) { steps_[size_t(step)] = mark; }

void ShowMap::ClosingBegins(const StepMark& mark, uint64_t lastFrame) {
  end_ = mark;
  lastFrame_ = lastFrame;
}

void ShowMap::Add(const ShowMap& other) {
  for (size_t i = 0; i < steps_.size(); ++i)
    if (!steps_[i]) steps_[i] = other.steps_[i];
  if (!end_ && other.end_) ClosingBegins(*other.end_, *other.lastFrame_);
}

int ShowMap::StepOfFrame(uint64_t retrace) const {
  int step = -1;
  for (int i = 0; i < int(steps_.size()); ++i)
    if (steps_[size_t(i)] && steps_[size_t(i)]->retrace <= retrace) step = i;
  return step;
}

std::optional<Landing> ShowMap::Land(const ShowTarget& target) const {
  uint64_t retrace = 0;
  switch (target.kind) {
    case ShowTarget::Kind::Time:
      retrace = FirstFrameAtOrAfter(target.time);
      break;
    case ShowTarget::Kind::Step:
      if (!steps_[size_t(target.step)]) return std::nullopt;
      retrace = steps_[size_t(target.step)]->retrace;
      break;
    case ShowTarget::Kind::End:
      return std::nullopt;
  }
  if (lastFrame_ && retrace > *lastFrame_) return std::nullopt;
  return Landing{retrace, machine::RetraceEnd(retrace), StepOfFrame(retrace)};
}

}  // namespace host
