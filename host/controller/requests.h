// What a viewer's user asks for. A face turns its keys, clicks and touches
// into requests and queues them; the viewer core takes the queue at its own
// points and answers through what it shows.
#pragma once
#include <cstdint>
#include <vector>

#include "host/controller/show_target.h"
#include "machine/time.h"

namespace host {

// What a displayed frame is, for status lines, file names and the moves
// that count from the frame on screen.
struct FrameInfo {
  uint64_t retrace = 0;     // the frame's number: frame-NNNNNN.png of a capture
  machine::Time time = 0;   // show time at which it is displayed
  int step = -1;            // timeline step that drew it, -1 before the first
  unsigned order = 0, row = 0;   // song position when it was displayed

  bool operator==(const FrameInfo&) const = default;
};

enum class ViewerAction {
  TogglePause,    // Space, P
  Back,           // Left: 5 s back
  Forward,        // Right: 5 s on
  PreviousStep,   // Page Up: the step before, or the start of this one
  NextStep,       // Page Down
  StartOver,      // Home
  ToggleLoop,     // L
  FrameForward,   // .: one frame on, paused
  FrameBack,      // ,: one frame back, paused
  ToggleMute,     // M
  Louder,         // Up: the sound level 10% up
  Softer,         // Down: 10% down
  Seek,           // to a place: a time or a step (the seek bar)
  Quit,           // Esc, closing the window, a signal
};

struct Request {
  ViewerAction action = ViewerAction::TogglePause;
  FrameInfo shown;       // the frame on screen when it was asked
  bool repeat = false;   // a key held down: it repeats the moves, never the toggles
  ShowTarget target;     // Seek: where to
};

using Requests = std::vector<Request>;

inline Request Asked(ViewerAction action, const FrameInfo& shown = {}, bool repeat = false) {
  return Request{action, shown, repeat, {}};
}

inline Request SeekTo(const ShowTarget& target, const FrameInfo& shown = {}) {
  return Request{ViewerAction::Seek, shown, false, target};
}

}  // namespace host
