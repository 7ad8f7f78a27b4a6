#include "host/controller/show_target.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "driver/timeline.h"

namespace host {

int StepIndex(const std::string& name) {
  for (int i = 0; i < TimelineSteps(); ++i)
    if (strcasecmp(name.c_str(), TimelineStepName(i)) == 0) return i;
  return -1;
}

namespace {

// A plain decimal number of seconds, with an exponent if any ("12.5",
// ".5", "1e2"); no sign, space, hexadecimal, infinity or NaN.
std::optional<double> Seconds(const std::string& text) {
  if (text.empty() || !(std::isdigit(uint8_t(text[0])) || text[0] == '.')) return std::nullopt;
  if (text.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  char* stop = nullptr;
  const double seconds = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size() || !std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

}  // namespace

std::optional<ShowTarget> ParseShowTarget(const std::string& text) {
  // Far past the end is past the end; the clock could not hold it.
  if (const auto seconds = Seconds(text)) return ShowTarget::Seconds(std::min(*seconds, 1e9));
  if (const int step = StepIndex(text); step >= 0) return ShowTarget::Step(step);
  return std::nullopt;
}

uint64_t FirstFrameAtOrAfter(machine::Time t) {
  // Frame n is displayed from the end of retrace n, (n + 1) frame periods in.
  if (t <= machine::FramePeriod) return 0;
  return uint64_t((t + machine::FramePeriod - 1) / machine::FramePeriod - 1);
}

}  // namespace host
