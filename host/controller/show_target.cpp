#include "host/controller/show_target.h"

#include <charconv>
#include <cmath>
#include <strings.h>

#include "driver/timeline.h"

namespace host {

int StepIndex(const std::string& name) {
  for (int i = 0; i < TimelineSteps(); ++i)
    if (strcasecmp(name.c_str(), TimelineStepName(i)) == 0) return i;
  return -1;
}

std::optional<ShowTarget> ParseShowTarget(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seconds);
  if (error == std::errc() && stop == end && std::isfinite(seconds) && seconds >= 0)
    return ShowTarget::Seconds(seconds);
  if (const int step = StepIndex(text); step >= 0) return ShowTarget::Step(step);
  return std::nullopt;
}

uint64_t FirstFrameAtOrAfter(machine::Time t) {
  // Frame n is displayed from the end of retrace n, (n + 1) frame periods in.
  if (t <= machine::FramePeriod) return 0;
  return uint64_t((t + machine::FramePeriod - 1) / machine::FramePeriod - 1);
}

}  // namespace host
