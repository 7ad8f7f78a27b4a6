// The status line over the picture (I): the text in the intro's font, blown
// up by a whole factor that suits the picture's size, at its bottom left. It
// is drawn by the window over the scaled picture only, never into the
// emulated screen, a capture or a screenshot.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/picture/text_strip.h"

namespace host {

class StatusOverlay {
 public:
  // The strip of the longest status line, in pixels with its margins
  // ("ObjectOverPicture - 1:15.9 / 1:15.9 - 10:63 - paused"): the blow-up
  // is chosen for it, so that it does not change as the text does.
  static constexpr int LongestStrip = 8 * 56;

  // False when the text is the one already held.
  bool SetText(std::string_view text);
  const TextStrip& Strip() const { return strip_; }

  // The glyphs' blow-up on a picture of that size: 1 on a small one.
  static int Scale(int pictureWidth, int pictureHeight);
  // Where the strip goes on the picture, relative to its top left corner, at
  // Scale; the part that lies outside the picture is cut.
  Box Place(int pictureWidth, int pictureHeight) const;
  // Blends the strip over a picture in 0x..RRGGBB texels (pitch in pixels);
  // the texels it covers come out with alpha FFh.
  void BlendInto(uint32_t* texels, int pitch, int pictureWidth, int pictureHeight) const;

 private:
  std::string text_;
  TextStrip strip_;
};

}  // namespace host
