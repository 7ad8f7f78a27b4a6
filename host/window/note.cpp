#include "host/window/note.h"

#include <algorithm>

#include "host/picture/text_strip.h"
#include "host/picture/text_wrap.h"

namespace host {

void DrawNote(std::string_view text, int pictureWidth, int scale, int margin, Layer& layer) {
  const int k = std::max(scale, 1);
  const int columns = std::max((pictureWidth - 2 * margin) / (8 * k) - 2, 1);
  const TextStrip strip = RenderTextStrip(WrapAtWords(text, size_t(columns), " "));
  layer.at = Box{margin, margin, strip.width * k, strip.height * k};
  layer.argb.resize(size_t(layer.at.w) * size_t(layer.at.h));
  for (int y = 0; y < layer.at.h; ++y)
    for (int x = 0; x < layer.at.w; ++x)
      layer.argb[size_t(y) * size_t(layer.at.w) + size_t(x)] = strip.argb[size_t(y / k) * size_t(strip.width) + size_t(x / k)];
  ++layer.version;
}

}  // namespace host
