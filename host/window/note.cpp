#include "host/window/note.h"

#include <algorithm>

#include "host/picture/text_strip.h"
#include "host/picture/text_wrap.h"

namespace host {

void DrawNote(std::string_view text, int pictureWidth, int scale, int margin, Layer& layer) {
  const int k = std::max(scale, 1);
  const int columns = std::max((pictureWidth - 2 * margin) / (8 * k) - 2, 1);
  LayerFromStrip(RenderTextStrip(WrapAtWords(text, size_t(columns), " ")), margin, margin, k, layer);
}

}  // namespace host
