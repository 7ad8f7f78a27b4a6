#include "host/window/layer.h"

#include <algorithm>

#include "host/picture/blend.h"

namespace host {

void LayerFromStrip(const TextStrip& strip, int x, int y, int k, Layer& layer) {
  layer.at = Box{x, y, strip.width * k, strip.height * k};
  layer.argb.resize(size_t(layer.at.w) * size_t(layer.at.h));
  for (int py = 0; py < layer.at.h; ++py)
    for (int px = 0; px < layer.at.w; ++px)
      layer.argb[size_t(py) * size_t(layer.at.w) + size_t(px)] =
          strip.argb[size_t(py / k) * size_t(strip.width) + size_t(px / k)];
  ++layer.version;
}

void BlendLayer(const Layer& layer, uint32_t* texels, int pitch, int pictureWidth, int pictureHeight) {
  const Box& b = layer.at;
  const int x0 = std::max(b.x, 0), x1 = std::min(b.x + b.w, pictureWidth);
  const int y0 = std::max(b.y, 0), y1 = std::min(b.y + b.h, pictureHeight);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* from = layer.argb.data() + size_t(y - b.y) * size_t(b.w);
    uint32_t* to = texels + size_t(y) * size_t(pitch);
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = from[x - b.x], a = p >> 24;
      if (a) to[x] = Blend(to[x], p, a + (a >> 7)) | 0xFF000000u;
    }
  }
}

}  // namespace host
