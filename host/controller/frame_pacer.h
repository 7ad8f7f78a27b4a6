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

#include "host/controller/show_output.h"

namespace host {

class FramePacer {
 public:
  struct Frame {
    FrameInfo info;
    double at = 0;                 // play seconds at which its sound is heard
    std::vector<uint8_t> pixels;   // 320x200
    machine::Palette dac{};
  };

  void Add(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac);
  // The newest frame due when a present made now would appear, the ones
  // before it dropped; null when none is due yet. heard: play seconds of the
  // sound being heard now; wall: seconds on the wall clock now.
  const Frame* Take(double heard, double wall);
  // The last frame queued, or null.
  const Frame* Newest() const { return pending_.empty() ? nullptr : &pending_.back(); }
  bool Empty() const { return pending_.empty(); }
  void Clear();

  // The display's refresh period with vertical sync; 0 without it.
  void SetRefresh(double period);
  double Refresh() const { return period_; }
  // A present with vertical sync returned at wall seconds: a refresh began.
  void Presented(double wall);

 private:
  double UntilNextRefresh(double wall) const;

  std::deque<Frame> pending_;
  std::vector<std::vector<uint8_t>> spare_;   // pixel buffers of frames gone, for reuse
  Frame taken_;                               // the last frame Take returned
  double period_ = 0;
  std::optional<double> refreshAt_;           // wall seconds of a known refresh
};

}  // namespace host
