// Sharp scaling, line by line: a line looks as if it were blown up by a
// whole factor with nearest neighbour and then reduced linearly to the exact
// length, so pixels stay crisp without uneven widths. For the window's
// picture and for the README's sheet.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace host {

// An output pixel: source pixel a, and b weighted by weight/256 (0: a alone).
struct SharpTap {
  uint16_t a, b, weight;
};

// The whole-pixel blow-up for an output length: the smallest factor that
// reaches it, 1 to 12.
inline int SharpFactor(int output, int source) { return std::clamp((output + source - 1) / source, 1, 12); }

// Output pixel x samples the blown-up line (factor k, length k × source) at
// its centre, (x + 0.5) × k × source / output − 0.5, between two pixels of
// the blown-up line; those belong to one source pixel except at the edge of
// a block.
inline std::vector<SharpTap> SharpTaps(int output, int source) {
  const int k = SharpFactor(output, source);
  const int big = k * source;
  std::vector<SharpTap> taps(static_cast<size_t>(output));
  for (int x = 0; x < output; ++x) {
    const double u = std::max(0.0, (x + 0.5) * big / output - 0.5);
    const int i0 = std::min(int(u), big - 1), i1 = std::min(i0 + 1, big - 1);
    const int weight = int(std::lround((u - i0) * 256));
    SharpTap& t = taps[size_t(x)];
    t.a = uint16_t(i0 / k);
    t.b = uint16_t(i1 / k);
    t.weight = uint16_t(t.a == t.b ? 0 : weight);
    if (t.weight == 256) t.a = t.b, t.weight = 0;
  }
  return taps;
}

}  // namespace host
