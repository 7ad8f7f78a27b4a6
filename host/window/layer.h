// A picture the window lays over its frame, at a place of its own: drawn by
// the face when what it shows changes (the list of steps, a note), put on
// the screen by the renderer (on the GPU through a texture of its own,
// uploaded only when the picture changes).
#pragma once
#include <cstdint>
#include <vector>

#include "host/picture/status_overlay.h"
#include "host/picture/text_strip.h"

namespace host {

struct Layer {
  Box at;                        // relative to the picture's top left corner
  std::vector<uint32_t> argb;    // 0xAARRGGBB, at.w x at.h, rows top first
  uint64_t version = 0;          // moves on whenever argb changes

  bool Empty() const { return at.w <= 0 || at.h <= 0; }
};

// A strip of text blown up k times into the layer, its top left at x, y.
void LayerFromStrip(const TextStrip& strip, int x, int y, int k, Layer& layer);

// Blends a layer over a picture of that size in 0x..RRGGBB texels (pitch in
// pixels, the picture's top left first); what lies outside the picture is
// left out, and the texels it covers come out with alpha FFh.
void BlendLayer(const Layer& layer, uint32_t* texels, int pitch, int pictureWidth, int pictureHeight);

}  // namespace host
