// The landscape's heightfield: one byte per cell, 320 cells a row, the byte
// both the height and the colour of the ground there.
#pragma once
#include <cstdint>

#include "gfx/screen.h"

// PageB's 64 KiB window: PageB's 64000 bytes, then its margin, which is the
// first 1536 bytes of PageC. An offset past 65535 comes back to PageB's start.
inline Target& HeightRing = PageB;

// Adds value (wrapping in 8 bits) to a width x height box whose first byte is
// at 320·y + x, its rows 320 bytes apart, all offsets round the ring.
void AddBox(int16_t x, int16_t y, int16_t width, int16_t height, int16_t value);

// 2000 random boxes of 0..4. The range of x grows with the box number up to
// 665, so later boxes start further round the ring, past the end of PageB
// into the margin and on over the top.
void AddNoise();

// In place, offsets 0..64000 in order: each cell becomes the sum of itself and
// the eight cells at ±1, ±71, ±80 and ±81, divided by divisor. The cells
// before it have already been smoothed when it is computed, so with divisor
// 12 the field also sinks.
void BlurHeightfield(Target buffer, uint16_t divisor);
