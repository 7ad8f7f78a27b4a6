// Keeping the scenes' angles within the trig table.
#pragma once
#include <cstdint>

// One subtraction or addition of 360 brings an angle back after a short
// pass; what a long stall carries further is reduced modulo 360, which
// gives the same result wherever one correction would have done.
inline int16_t KeepAngle(int16_t angle) {
  if (angle < 0) return int16_t((angle % 360 + 360) % 360);
  if (angle > 360) return int16_t((angle - 1) % 360 + 1);
  return angle;
}

inline void KeepAngles(int16_t& a, int16_t& b, int16_t& c) {
  a = KeepAngle(a);
  b = KeepAngle(b);
  c = KeepAngle(c);
}
