// What every viewer shows of the run: the step, the show time against the
// show's length, the song position, and whether the show is paused. The
// window's title, its overlay and the page all show this one line:
//   LandscapeScene - 0:47.2 / 1:15.9 - 8:12 - paused
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/controller/requests.h"
#include "machine/time.h"

namespace host {

struct ViewerStatus {
  FrameInfo shown;                        // the frame on screen
  std::optional<machine::Time> length;    // where the closing begins, once a pass has got there
  bool paused = false;
  bool loop = false;
  uint32_t seed = 0;

  bool operator==(const ViewerStatus&) const = default;
};

// Show seconds as m:ss.t, the tenths (or more decimals) cut, not rounded.
std::string ClockText(double seconds, int decimals = 1);

// The step's name as the trace gives it, or "start" before the first.
const char* StepLabel(int step);

std::string StatusText(const ViewerStatus& status);

}  // namespace host
