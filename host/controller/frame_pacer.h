// Frames waiting for their sound. A frame is due when the sound of its moment
// is heard; of several due at once only the newest is shown. With vertical
// sync a present appears at the next refresh of the display, so a frame is
// taken when it will be due by then: at 70 frames a second on a 60 Hz display
// one frame in seven is dropped, evenly, and the picture stays within a frame
// of the sound either way.
#pragma once
#include <deque>
#include <optional>
#include <vector>

#include "host/controller/requests.h"
#include "machine/vga.h"

namespace host {

// The display's refreshes, where a present waits for the next one.
struct Refresh {
  double period = 0;               // seconds; 0: no vertical sync
  std::optional<double> seen;      // wall seconds of a refresh, once one is known
};

class FramePacer {
 public:
  struct Frame {
    FrameInfo info;
    double at = 0;                 // play seconds at which its sound is heard
    std::vector<uint8_t> pixels;   // 320x200
    machine::Palette dac{};
  };

  // heard: play seconds of the sound being heard now. A frame that a newer
  // one due by then supersedes is dropped at once (a page that is not shown
  // gets no refreshes that would take them).
  void Add(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac, double heard);
  // The newest frame due when a present made now would appear, the ones
  // before it dropped; null when none is due yet. wall: seconds on the wall
  // clock now.
  const Frame* Take(double heard, double wall, const Refresh& refresh);
  // The last frame queued, or the first, or null.
  const Frame* Newest() const { return pending_.empty() ? nullptr : &pending_.back(); }
  const Frame* Oldest() const { return pending_.empty() ? nullptr : &pending_.front(); }
  bool Empty() const { return pending_.empty(); }
  void Clear();

 private:
  void Drop(size_t count);

  std::deque<Frame> pending_;
  std::vector<std::vector<uint8_t>> spare_;   // pixel buffers of frames gone, for reuse
  Frame taken_;                               // the last frame Take returned
};

}  // namespace host
