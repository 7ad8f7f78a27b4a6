// Sharp scaling of a 320x200 frame to any size, in one pass on the CPU, for
// renderers without a GPU: the picture looks as if it were blown up by whole
// factors with nearest neighbour and then reduced smoothly (linearly) to the
// exact size, so pixels stay crisp without uneven widths. Fused with the DAC
// conversion; every output pixel blends at most two columns of two rows.
#pragma once
#include <cstdint>
#include <vector>

#include "host/picture/sharp_taps.h"
#include "machine/vga.h"

namespace host {

class SharpScaler {
 public:
  // Output width and height, at least 1 each.
  void Resize(int width, int height);
  int Width() const { return int(columns_.size()); }
  int Height() const { return int(rows_.size()); }
  // The frame into out, 32-bit 0xAARRGGBB (alpha FFh), pitch in pixels.
  void Scale(const uint8_t* pixels, const machine::Palette& dac, uint32_t* out, int pitch);

 private:
  std::vector<SharpTap> columns_, rows_;
  std::vector<uint32_t> lines_;   // each source row scaled across, Width() pixels each
};

}  // namespace host
