#include "host/controller/viewer_status.h"

#include <cstdio>

#include "driver/timeline.h"

namespace host {

std::string ClockText(double seconds, int decimals) {
  long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const long units = seconds > 0 ? long(seconds * double(scale)) : 0;
  char text[48];
  std::snprintf(text, sizeof text, "%ld:%02ld.%0*ld", units / scale / 60, units / scale % 60, decimals, units % scale);
  return text;
}

const char* StepLabel(int step) { return step >= 0 && step < TimelineSteps() ? TimelineStepName(step) : "start"; }

int ViewerStatus::StepAt(machine::Time t) const {
  int step = -1;
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i] >= 0 && steps[i] <= t) step = int(i);
  return step;
}

std::string TimeText(const ViewerStatus& s) {
  const std::string length = s.length ? ClockText(machine::ToSeconds(*s.length)) : "-:--.-";
  return ClockText(machine::ToSeconds(s.shown.time)) + " / " + length;
}

std::string SoundText(const ViewerStatus& s) { return s.muted ? "off" : std::to_string(s.volume) + "%"; }

std::string StatusText(const ViewerStatus& s) {
  std::string text = std::string(StepLabel(s.shown.step)) + " - " + TimeText(s) + " - " + std::to_string(s.shown.order) +
                     ":" + std::to_string(s.shown.row) + " - seed " + std::to_string(s.seed);
  if (s.loop) text += " - loop";
  if (s.paused) text += " - paused";
  if (s.soundChanged) text += s.muted ? " - muted" : " - sound " + std::to_string(s.volume) + "%";
  return text;
}

}  // namespace host
