// What a colour on screen counts for in a flash: its relative luminance and
// its share of saturated red, as WCAG 2.x defines them ("relative luminance"
// and the notes of "general flash and red flash thresholds"), for 8-bit sRGB.
#pragma once
#include <cstdint>

namespace flash {

// One sRGB component, 0..255, made linear: 0 for none, 1 for full.
double LinearComponent(uint8_t v);

// A colour's three components made linear, through a table of the 256 levels.
struct Linear {
  double r, g, b;
};
Linear LinearOf(uint8_t r, uint8_t g, uint8_t b);

// 0.2126 R + 0.7152 G + 0.0722 B: 0 for black, 1 for white.
double RelativeLuminance(const Linear& c);

// (R - G - B) x 320, 0 where that is negative: a red flash is a pair of
// opposing changes of more than 20 in it.
double RedAmount(const Linear& c);

// R / (R + G + B) is 0.8 or more; black is no red at all.
bool IsSaturatedRed(const Linear& c);

}  // namespace flash
