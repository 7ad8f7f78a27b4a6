// A line of status text as the viewers draw it over the picture: the
// intro's own 8x8 font, white on a dark band, read straight from the program
// image (never through the emulated screen or palette).
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

struct TextStrip {
  int width = 0, height = 0;     // pixels
  std::vector<uint32_t> argb;    // width x height, rows top first
};

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// The text in 8x8 glyphs with a one-glyph margin at each end and two rows
// above and below; the band is black at three quarters opacity.
TextStrip RenderTextStrip(std::string_view text);

// One glyph of the intro's font into a strip, its top left at x, y.
void DrawGlyph(TextStrip& strip, int x, int y, char c, uint32_t ink);

// Blends a strip blown up k times over a picture in 0x..RRGGBB texels
// (pitch in pixels), into the box (relative to the picture's top left),
// cut to it; the texels it covers come out with alpha FFh.
void BlendStrip(const TextStrip& strip, const Box& box, int k, uint32_t* texels, int pitch);

}  // namespace host
