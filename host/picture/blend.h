// Two 0xAARRGGBB colours mixed channel by channel, q weighted by w/256 (0 to
// 256), rounded; each channel's sum stays below 2^16, clear of its neighbour,
// so two channels go at once.
#pragma once
#include <cstdint>

namespace host {

inline uint32_t Blend(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t redBlue = ((p & 0xFF00FF) * v + (q & 0xFF00FF) * w + 0x800080) >> 8 & 0xFF00FF;
  const uint32_t alphaGreen = ((p >> 8 & 0xFF00FF) * v + (q >> 8 & 0xFF00FF) * w + 0x800080) & 0xFF00FF00;
  return redBlue | alphaGreen;
}

}  // namespace host
