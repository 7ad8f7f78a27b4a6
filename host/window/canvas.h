// What the window draws over its picture (the control bar, the list of
// steps, a note), painted into 0xAARRGGBB pixels of the picture's scale: fills
// blended by their alpha and text in the intro's font.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace host {

class Canvas {
 public:
  // Clears the pixels to nothing, width x height.
  Canvas(std::vector<uint32_t>& argb, int width, int height);
  // Paints over what is there, blending by the colour's alpha.
  void Fill(int x, int y, int w, int h, uint32_t colour);
  // Text in the intro's font, k pixels a font pixel, its top left at x, y;
  // returns the x after it.
  int Text(int x, int y, int k, std::string_view text, uint32_t colour);

 private:
  std::vector<uint32_t>& argb_;
  int w_, h_;
};

}  // namespace host
