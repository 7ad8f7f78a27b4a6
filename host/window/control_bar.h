// The window's control bar over the bottom of the scaled picture: a row of
// controls (play or pause, the time, the step's title, the list of steps,
// the pace, the song's rows, loop, a toggle for each of the song's channels
// while they matter, sound, full screen) in the intro's font, and under it
// the seek bar, the picture's bottom 8%, its x mapping linearly to show
// time, with a mark where each step begins and the part that loops; above
// them, while the pointer is on the seek bar, the time and step under it
// (and above that, the preview). Its glyphs are blown up by whole pixels as
// the picture grows, never below a given scale, and it keeps a margin from
// the picture's sides. It is drawn over the picture on screen only, never
// into the emulated screen, a capture or a screenshot.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/controller/controls.h"
#include "host/picture/status_overlay.h"

namespace host {

class ControlBarLayout {
 public:
  // For a picture of that size, in pixels; its glyphs' blow-up at least
  // minScale (the display's pixels to a point of the window, so that they
  // are never under 8 points tall).
  // With the channels' toggles where there is room for them.
  ControlBarLayout(int pictureWidth, int pictureHeight, int minScale = 1, bool channels = false);

  int Width() const { return width_; }
  // The bar's height and top, relative to the picture.
  int Height() const { return height_; }
  int Top() const { return top_; }
  const Box& SeekBar() const { return seek_; }
  // The control at a point relative to the picture's top left corner.
  Control At(int x, int y) const;
  // The place along the seek bar at x, 0 to 1.
  double Place(int x) const;
  // The glyphs' blow-up.
  int Scale() const { return k_; }
  // The room kept from the picture's sides.
  int Margin() const { return margin_; }
  const Box& Button(Control c) const;

 private:
  int width_, height_, top_, k_, margin_;
  Box seek_, play_, steps_, speed_, loop_, sound_, fullscreen_, rows_;
  Box channels_[4];   // empty where the bar has no room for them
};

// The channels' toggles show while the rows do or a channel is muted: the
// rest of the time the step's title has their room.
bool ChannelsOnBar(const BarView& view);

// The bar as 0xAARRGGBB, Width() x Height(), rows top first.
void DrawControlBar(const ControlBarLayout& layout, const BarView& view, std::vector<uint32_t>& argb);
// Blends it over the picture in 0x..RRGGBB texels (pitch in pixels, the
// picture's top left first); the texels come out with alpha FFh.
void BlendControlBar(const std::vector<uint32_t>& argb, const ControlBarLayout& layout, uint32_t* texels, int pitch);

}  // namespace host
