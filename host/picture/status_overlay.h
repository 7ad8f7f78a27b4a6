// The status line over the picture (I): the text in the intro's font, blown
// up by a whole factor that suits the picture's size, at its bottom left,
// broken into lines between words where the picture is too narrow for it.
// It is drawn by the viewers over the scaled picture only, never into the
// emulated screen, a capture or a screenshot.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/picture/text_strip.h"

namespace host {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;

  bool operator==(const Box&) const = default;
};

class StatusOverlay {
 public:
  // The strip of a long status line, in pixels with its margins
  // ("Landscape - 1:15.9 / 1:15.9 - 10:63 - seed 1234 - paused"): the
  // blow-up is chosen for it, so that it does not change as the text does.
  static constexpr int LongestStrip = 8 * 56;

  // False when the text is the one already held.
  bool SetText(std::string_view text);
  // Lays the text out for a picture of that size: in as many lines as its
  // width needs at ScaleOn, whose blow-up is at least minScale (the
  // display's pixels to a point, so that the glyphs are never under 8
  // points tall). False when the strip stays as it was.
  bool Fit(int pictureWidth, int pictureHeight, int minScale = 1);
  const TextStrip& Strip() const { return strip_; }

  // The glyphs' blow-up on a picture of that size: 1 on a small one.
  static int Scale(int pictureWidth, int pictureHeight);
  // And at least the smallest the last Fit was given.
  int ScaleOn(int pictureWidth, int pictureHeight) const;
  // Where the strip goes on the picture, relative to its top left corner, at
  // Scale; the part that lies outside the picture is cut.
  Box Place(int pictureWidth, int pictureHeight) const;
  // Blends the strip over a picture in 0x..RRGGBB texels (pitch in pixels);
  // the texels it covers come out with alpha FFh.
  void BlendInto(uint32_t* texels, int pitch, int pictureWidth, int pictureHeight) const;

 private:
  void Render();

  std::string text_;
  int columns_ = 0;   // the room of a line, in glyphs; 0 before the picture's width is known
  int minScale_ = 1;
  TextStrip strip_;
};

}  // namespace host
