#include "host/controller/status_text.h"

#include <cstdio>

#include "driver/timeline.h"

namespace host {

std::string ClockText(double seconds) {
  const long tenths = seconds > 0 ? long(seconds * 10) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

std::string StatusText(const FrameInfo& shown, bool paused) {
  const char* step = shown.step >= 0 && shown.step < TimelineSteps() ? TimelineStepName(shown.step) : "start";
  std::string text = std::string(step) + " - " + ClockText(machine::ToSeconds(shown.time)) + " / " +
                     ClockText(ShowSeconds) + " - " + std::to_string(shown.order) + ":" + std::to_string(shown.row);
  if (paused) text += " - paused";
  return text;
}

}  // namespace host
