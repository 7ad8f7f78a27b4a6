// A contact sheet: frames side by side in rows, each with a line of text
// under it written in the intro's own 8x8 font; the frames at 4:3, as the
// window shows them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/png/png_file.h"

namespace sheet {

using Font = std::array<uint8_t, 2048>;   // 256 glyphs of 8 rows, bit 7 leftmost

struct Tile {
  host::RgbImage frame;
  std::string label;
};

constexpr int Gap = 4;          // between tiles and around the sheet
constexpr int LabelHeight = 12;  // the band under each frame that holds its label

// A frame with its rows made 6/5 as tall, so that a 320x200 frame is 320x240
// (4:3), scaled sharply as the window scales it.
host::RgbImage FourByThree(const host::RgbImage& frame);

// All tiles must have the size of the first. Throws std::invalid_argument
// otherwise, or when there are no tiles.
host::RgbImage ComposeSheet(const std::vector<Tile>& tiles, int columns, const Font& font);

// "12.3 s": when retrace `retrace` begins, at 70 retraces a second.
std::string RetraceTime(int retrace);

}  // namespace sheet
