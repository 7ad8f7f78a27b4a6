// The preview over the seek bar: the frame at the place under the pointer,
// a quarter of the picture's width at 4:3, sharply scaled, in a dark frame
// whose foot stands on the hover label, centred over the place and kept
// inside the picture. It is drawn over the picture on screen only, never
// into the frame, a screenshot or a capture.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/picture/status_overlay.h"
#include "host/window/control_bar.h"
#include "host/window/sharp_scale.h"
#include "machine/vga.h"

namespace host {

class PreviewPicture {
 public:
  // Where it goes over a picture with that bar, relative to the picture's
  // top left corner, for a place on the seek bar (0 to 1); its frame is as
  // wide as a pixel of the bar's glyphs.
  static Box Place(const ControlBarLayout& layout, double place);
  // The frame of that retrace drawn into a box of that size, in a frame
  // `border` wide, unless it is drawn so already: whether it was.
  bool Draw(uint64_t retrace, const uint8_t* pixels, const machine::Palette& dac, const Box& box, int border);
  // Box-sized, 0xFFRRGGBB, rows top first.
  const std::vector<uint32_t>& Argb() const { return argb_; }

 private:
  SharpScaler scaler_;
  std::vector<uint32_t> argb_;
  std::optional<uint64_t> retrace_;
  int w_ = 0, h_ = 0, border_ = 0;
};

}  // namespace host
