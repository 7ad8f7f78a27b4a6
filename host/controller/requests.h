// What a viewer's user asks for. A face turns its keys, clicks and touches
// into requests and queues them; the viewer core takes the queue at its own
// points and answers through what it shows. A move counts from the frame on
// screen, which the core knows, or from where the move before it lands.
#pragma once
#include <cstdint>
#include <vector>

#include "host/controller/rows_near.h"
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
  RowsNear rows{};               // and the song's rows around it

  bool operator==(const FrameInfo&) const = default;
};

// The keys that ask for each are in the key table (key_table.h).
enum class ViewerAction {
  TogglePause,    // pause / resume
  Back,           // 5 s back
  Forward,        // 5 s on
  PreviousStep,   // the step before, or the start of this one
  NextStep,
  StartOver,
  ToggleLoop,     // the whole show loops, or nothing does
  LoopMark,       // a part loops: its start at the frame shown, then its end; a third press ends it
  LoopStep,       // the step shown loops, or nothing does
  FrameForward,   // one frame on, paused
  FrameBack,      // one frame back, paused
  ToggleMute,
  Louder,         // the sound level 10% up
  Softer,         // 10% down
  Slower,         // the next pace down: 1, 1/2, 1/4
  Faster,         // and up: 1/4, 1/2, 1, 2
  NormalSpeed,    // the show's own pace
  NextSpeed,      // round the paces (the bar's button)
  // The song's channels in the sound: one muted or heard again, one heard
  // alone (or all again when it already is), all heard. In channel order.
  MuteChannel1, MuteChannel2, MuteChannel3, MuteChannel4,
  SoloChannel1, SoloChannel2, SoloChannel3, SoloChannel4,
  HearAllChannels,
  Seek,           // to a place: a time or a step (the seek bar)
  Preview,        // the frame at a place, made off screen (the seek bar under the pointer)
  Quit,           // Esc, closing the window, a signal
};

struct Request {
  ViewerAction action = ViewerAction::TogglePause;
  bool repeat = false;   // a key held down: it repeats the moves, never the toggles
  ShowTarget target;     // Seek: where to; Preview: the place to see
};

using Requests = std::vector<Request>;

inline Request Asked(ViewerAction action, bool repeat = false) { return Request{action, repeat, {}}; }

inline Request SeekTo(const ShowTarget& target) { return Request{ViewerAction::Seek, false, target}; }

inline Request PreviewOf(const ShowTarget& target) { return Request{ViewerAction::Preview, false, target}; }

}  // namespace host
