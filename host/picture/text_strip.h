// Lines of status text as the viewers draw them over the picture: the
// intro's own 8x8 font, white on a dark band, read straight from the program
// image (never through the emulated screen or palette).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct TextStrip {
  int width = 0, height = 0;     // pixels
  std::vector<uint32_t> argb;    // width x height, rows top first
};

// The text in 8x8 glyphs with a one-glyph margin at each end and two rows
// above and below; the band is black at three quarters opacity.
TextStrip RenderTextStrip(std::string_view text);
// Lines of it, one under the other with two rows between them, on one band
// as wide as the longest.
TextStrip RenderTextStrip(const std::vector<std::string>& lines);

// One glyph of the intro's font into a strip, its top left at x, y.
void DrawGlyph(TextStrip& strip, int x, int y, char c, uint32_t ink);

}  // namespace host
