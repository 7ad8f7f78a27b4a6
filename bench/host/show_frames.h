// Frames like the show's, for the benchmarks of the capture and the window:
// the show itself is still short, so these stand in for its scenes.
#pragma once
#include <cstdint>
#include <vector>

#include "machine/vga.h"

namespace hostbench {

struct Frame {
  std::vector<uint8_t> pixels;   // 320x200
  machine::Palette dac;
};

// 360 frames (about five seconds of show) in six runs of 60: a fade of flat
// bands, the night sky fading in, the sheet of pieces sliding, polygons
// turning over black, a shaded landscape moving, and 60 frames that stay the
// same (a still between scenes).
const std::vector<Frame>& ShowFrames();

}  // namespace hostbench
