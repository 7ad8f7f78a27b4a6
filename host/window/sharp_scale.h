// Sharp scaling of a 320x200 frame to any size, in one pass on the CPU, for
// renderers without a GPU: the picture looks as if it were blown up by whole
// factors with nearest neighbour and then reduced smoothly (linearly) to the
// exact size, so pixels stay crisp without uneven widths. Fused with the DAC
// conversion; every output pixel blends at most two columns of two rows.
#pragma once
#include <cstdint>
#include <vector>

#include "machine/vga.h"

namespace host {

// The whole-pixel blow-up for an output size: the smallest factor that
// reaches it, 1 to 12.
int SharpFactor(int output, int source);

class SharpScaler {
 public:
  // Output width and height, at least 1 each.
  void Resize(int width, int height);
  int Width() const { return int(columns_.size()); }
  int Height() const { return int(rows_.size()); }
  // The frame into out, 32-bit 0xAARRGGBB (alpha FFh), pitch in pixels.
  void Scale(const uint8_t* pixels, const machine::Palette& dac, uint32_t* out, int pitch);

 private:
  // An output column or row: source a, and b weighted by weight/256 (0: a alone).
  struct Tap {
    uint16_t a, b, weight;
  };
  static std::vector<Tap> Taps(int output, int source);
  std::vector<Tap> columns_, rows_;
  std::vector<uint32_t> lines_;   // each source row scaled across, Width() pixels each
};

}  // namespace host
