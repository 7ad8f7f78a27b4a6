/*
 * Puts the run's state into the texts the viewers show. The status line is built from left to
 * right: title, time, song position and seed are there each time, and the rest is added just when
 * it applies. Times given as frame numbers go through RetraceEnd before ClockText can print them.
 */
#include "host/controller/viewer_status.h"

#include "driver/timeline.h"
#include "host/controller/channel_list.h"
#include "host/controller/clock_text.h"

namespace host {

const char* StepLabel(int step) { return step >= 0 && step < TimelineSteps() ? TimelineStepTitle(step) : "start"; }

// Scans all the steps and keeps the last match, passing over the negative times of steps not yet
// known. With beginnings at 0, 5, unknown and 9, time 6 gives step 1 and time 9 gives step 3.
int ViewerStatus::StepAt(machine::Time t) const {
  int step = -1;
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i] >= 0 && steps[i] <= t) step = int(i);
  return step;
}

std::string TimeText(const ViewerStatus& s) {
  // No length is known until a pass has reached the closing, so dashes stand in its place.
  const std::string length = s.length ? ClockText(*s.length) : "-:--.-";
  return ClockText(s.shown.time) + " / " + length;
}

std::string SoundText(const ViewerStatus& s) { return s.muted ? "off" : std::to_string(s.volume) + "%"; }

std::string StatusText(const ViewerStatus& s) {
  std::string text = std::string(StepLabel(s.shown.step)) + " - " + TimeText(s) + " - " + std::to_string(s.shown.order) +
                     ":" + std::to_string(s.shown.row) + " - seed " + std::to_string(s.seed);
  if (s.channelsMuted) text += " - muted " + ChannelListText(s.channelsMuted);
  if (s.loop) text += " - loop";
  // A complete range takes precedence over a start still waiting for its end, so the two are not
  // shown together.
  if (s.range)
    text += " - loop " + ClockText(machine::RetraceEnd(s.range->first)) + "-" +
            ClockText(machine::RetraceEnd(s.range->last));
  else if (s.rangeStart)
    text += " - loop from " + ClockText(machine::RetraceEnd(*s.rangeStart));
  if (s.speed != PlaySpeed::Normal) text += std::string(" - speed ") + SpeedText(s.speed);
  if (s.paused) text += " - paused";
  // Muted for as long as it lasts, so that a muted show never looks like one
  // with sound; the level while it changes.
  if (s.muted)
    text += " - muted";
  else if (s.soundChanged)
    text += " - sound " + std::to_string(s.volume) + "%";
  return text;
}

}  // namespace host
