// A frame by its pixels and its DAC (FNV-1a), in tests: equal frames give
// equal hashes, as they give equal PNGs.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/vga.h"

namespace testsupport {

inline uint64_t FrameHash(const uint8_t* pixels, const machine::Palette& dac) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(pixels, 64000);
  mix(dac.data(), dac.size());
  return h;
}

}  // namespace testsupport
