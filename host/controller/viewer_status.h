// What every viewer shows of the run: the step's title, the show time
// against the show's length, the song position, the seed, the song's
// channels left out of the sound, what loops, the pace unless it is the
// show's own, whether it is paused or muted, and for a second after a
// change, the sound level. The window's title, its overlay and the page all
// show this one line:
//   Landscape - 0:47.2 / 1:15.9 - 8:12 - seed 1234 - muted 2,4 - loop - paused - muted
//   Wireframe cube - 0:41.3 / 1:15.9 - 4:40 - seed 1 - loop 0:40.0-0:42.0 - speed 0.5
// The control bars show the same, with a mark on the seek bar where each
// step begins.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/requests.h"
#include "host/controller/speed.h"
#include "machine/time.h"

namespace host {

// Frames first to last of the show, both shown.
struct FrameRange {
  uint64_t first = 0, last = 0;

  bool operator==(const FrameRange&) const = default;
};

struct ViewerStatus {
  FrameInfo shown;                        // the frame on screen
  std::optional<machine::Time> length;    // where the closing begins, once a pass has got there
  std::vector<machine::Time> steps;       // where each step begins, as far as known, in the show's order
  bool paused = false;
  bool loop = false;                      // the whole show starts over after its end
  std::optional<FrameRange> range;        // a part of it plays again and again instead
  std::optional<uint64_t> rangeStart;     // a part's first frame, chosen before its last
  PlaySpeed speed = PlaySpeed::Normal;
  uint32_t seed = 0;
  int volume = 100;                       // the sound level, in percent, 0 to 100
  bool muted = false;
  bool soundChanged = false;              // the level or mute changed within the last second
  unsigned channelsMuted = 0;             // the song's channels left out of the sound: bit c for channel c + 1
  uint64_t landings = 0;                  // seeks landed so far: the frame on screen is a landing's when this moves

  bool operator==(const ViewerStatus&) const = default;

  // The step that is running at show time t: the last to begin by then; -1
  // before the first.
  int StepAt(machine::Time t) const;
};

// The step's title ("Landscape"), or "start" before the first; the trace
// keeps the names.
const char* StepLabel(int step);

// The show time against the show's length: "0:47.2 / 1:15.9".
std::string TimeText(const ViewerStatus& status);
// The sound level as the control bars show it: "70%", or "off" when muted.
std::string SoundText(const ViewerStatus& status);

std::string StatusText(const ViewerStatus& status);

}  // namespace host
