#include "tools/flash/colour.h"

#include <array>
#include <cmath>

namespace flash {

// The sRGB curve. WCAG 2.0 wrote its knee as 0.03928 and later versions as
// sRGB's own 0.04045: no 8-bit value lies between them (10/255 is below
// both, 11/255 above), so the two give the same answer here.
double LinearComponent(uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

Linear LinearOf(uint8_t r, uint8_t g, uint8_t b) {
  static const std::array<double, 256> levels = [] {
    std::array<double, 256> l{};
    for (int v = 0; v < 256; ++v) l[size_t(v)] = LinearComponent(uint8_t(v));
    return l;
  }();
  return {levels[r], levels[g], levels[b]};
}

double RelativeLuminance(const Linear& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// The W3C's note takes R, G and B from 0 to 1 "as specified in the relative
// luminance definition", which are the linear components.
double RedAmount(const Linear& c) {
  const double amount = (c.r - c.g - c.b) * 320;
  return amount > 0 ? amount : 0;
}

bool IsSaturatedRed(const Linear& c) {
  const double sum = c.r + c.g + c.b;
  return sum > 0 && c.r >= 0.8 * sum;
}

}  // namespace flash
