// The song's rows over the picture (R): for the frame on screen, the rows
// around the one playing in the tracker's notation, the one playing marked,
// under a line with the order and each channel's number; a muted channel's
// column is dim and says so:
//
//     6: | 1          | 2 muted    | 3          | 4
//     13 | C-3 05 A0F | --- 00 000 | --- 00 000 | --- 00 000
//   > 17 | --- 00 000 | E-2 01 C20 | --- 00 000 | --- 00 000
//
// In the widest of three forms that the picture has room for (with the bars
// between the columns, without them, or without the effects). The window
// draws it over the scaled picture only, never into the emulated screen, a
// capture or a screenshot.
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

// The view in the intro's font, white on the status line's dark band, the
// row playing on a blue one and a muted channel's column dim, in the widest
// form that `columns` glyphs hold (with a glyph's margin at each side);
// empty when not even the narrowest fits.
TextStrip RowsStrip(const RowsShown& shown, int columns);

}  // namespace host
