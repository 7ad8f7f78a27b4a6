// The one-line status every viewer shows: step, show time against the show's
// length, song position, and whether the show is paused.
//   LandscapeScene - 0:47.2 / 1:15.9 - 8:12
#pragma once
#include <string>

#include "host/controller/show_output.h"

namespace host {

// The show's length as the timeline makes it: its last frame is displayed
// at 75.93 s.
constexpr double ShowSeconds = 75.93;

// Show seconds as m:ss.t, the tenths cut, not rounded.
std::string ClockText(double seconds);

std::string StatusText(const FrameInfo& shown, bool paused);

}  // namespace host
