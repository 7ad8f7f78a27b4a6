#include "host/picture/status_overlay.h"

#include <algorithm>

#include "host/picture/blend.h"
#include "host/picture/text_wrap.h"

namespace host {

bool StatusOverlay::SetText(std::string_view text) {
  if (text == text_ && strip_.width > 0) return false;
  text_ = text;
  Render();
  return true;
}

bool StatusOverlay::Fit(int pictureWidth, int pictureHeight, int minScale) {
  minScale_ = std::max(minScale, 1);
  // A glyph's room on each side of the lines.
  const int columns = std::max(pictureWidth / (8 * ScaleOn(pictureWidth, pictureHeight)) - 2, 1);
  if (columns == columns_) return false;
  columns_ = columns;
  const TextStrip before = strip_;
  Render();
  return strip_.width != before.width || strip_.argb != before.argb;
}

// On one line until the picture's width is known.
void StatusOverlay::Render() {
  strip_ = columns_ > 0 ? RenderTextStrip(WrapAtWords(text_, size_t(columns_))) : RenderTextStrip(text_);
}

// About as large against the picture as a status line of a 1080-line
// display is against it, and never wider than the picture.
int StatusOverlay::Scale(int pictureWidth, int pictureHeight) {
  return std::max(1, std::min(pictureWidth / LongestStrip, pictureHeight / 300));
}

int StatusOverlay::ScaleOn(int pictureWidth, int pictureHeight) const {
  return std::max(minScale_, Scale(pictureWidth, pictureHeight));
}

Box StatusOverlay::Place(int pictureWidth, int pictureHeight) const {
  const int k = ScaleOn(pictureWidth, pictureHeight);
  const int h = std::min(strip_.height * k, pictureHeight);
  return Box{0, pictureHeight - h, std::min(strip_.width * k, pictureWidth), h};
}

void StatusOverlay::BlendInto(uint32_t* texels, int pitch, int pictureWidth, int pictureHeight) const {
  const int k = ScaleOn(pictureWidth, pictureHeight);
  const Box box = Place(pictureWidth, pictureHeight);
  for (int y = 0; y < box.h; ++y) {
    const uint32_t* from = strip_.argb.data() + size_t(y / k) * size_t(strip_.width);
    uint32_t* to = texels + size_t(box.y + y) * size_t(pitch) + box.x;
    for (int x = 0; x < box.w; ++from) {
      const uint32_t a = *from >> 24, w = a + (a >> 7);   // 0..255 as 0..256
      for (const int end = std::min(x + k, box.w); x < end; ++x) to[x] = Blend(to[x], *from, w) | 0xFF000000u;
    }
  }
}

}  // namespace host
