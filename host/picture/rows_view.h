// The song's rows over the picture (R): for the frame on screen, the rows
// around the one playing in the tracker's notation, the one playing marked,
// under a line with the order and each channel's number; a muted channel's
// column is dim and says so:
//
//     6: | 1          | 2 muted    | 3          | 4
//     13 | C-3 05 A0F | --- 00 000 | --- 00 000 | --- 00 000
//   > 17 | --- 00 000 | E-2 01 C20 | --- 00 000 | --- 00 000
//
// In the intro's font, blown up as the status line is, at the picture's top
// left; in the widest of three forms that the picture has room for (with
// the bars between the columns, without them, or without the effects). It
// is drawn by the window over the scaled picture only, never into the
// emulated screen, a capture or a screenshot.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/controller/rows_near.h"
#include "host/picture/text_strip.h"

namespace host {

// What the view shows: the song position of the frame on screen, the rows
// around it and the channels muted (bit c for channel c + 1).
struct RowsShown {
  unsigned order = 0, row = 0;
  RowsNear rows;
  unsigned muted = 0;

  bool operator==(const RowsShown&) const = default;
};

// The view's lines, each at most `columns` glyphs long: the order and the
// channels first, then a line for each row near, empty where the pattern has
// none. Nothing when not even the narrowest form fits.
std::vector<std::string> RowsViewLines(const RowsShown& shown, int columns);

class RowsOverlay {
 public:
  // What it shows, on a picture of that size; false when it shows that
  // already.
  bool Set(const RowsShown& shown, int pictureWidth, int pictureHeight);
  const TextStrip& Strip() const { return strip_; }

  // Where the strip goes on the picture, relative to its top left corner, at
  // the status line's blow-up; the part outside the picture is cut.
  Box Place(int pictureWidth, int pictureHeight) const;
  // Blends it over a picture in 0x..RRGGBB texels (pitch in pixels).
  void BlendInto(uint32_t* texels, int pitch, int pictureWidth, int pictureHeight) const;

 private:
  RowsShown shown_;
  int columns_ = -1;   // the room it was drawn for
  TextStrip strip_;
};

}  // namespace host
