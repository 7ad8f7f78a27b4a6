#include "host/picture/status_overlay.h"

#include <algorithm>

namespace host {

bool StatusOverlay::SetText(std::string_view text) {
  if (text == text_ && strip_.width > 0) return false;
  text_ = text;
  strip_ = RenderTextStrip(text);
  return true;
}

// About as large against the picture as a status line of a 1080-line
// display is against it, and never wider than the picture.
int StatusOverlay::Scale(int pictureWidth, int pictureHeight) {
  return std::max(1, std::min(pictureWidth / LongestStrip, pictureHeight / 300));
}

Box StatusOverlay::Place(int pictureWidth, int pictureHeight) const {
  const int k = Scale(pictureWidth, pictureHeight);
  const int h = std::min(strip_.height * k, pictureHeight);
  return Box{0, pictureHeight - h, std::min(strip_.width * k, pictureWidth), h};
}

void StatusOverlay::BlendInto(uint32_t* texels, int pitch, int pictureWidth, int pictureHeight) const {
  BlendStrip(strip_, Place(pictureWidth, pictureHeight), Scale(pictureWidth, pictureHeight), texels, pitch);
}

}  // namespace host
