// The two triangle fillers: Gouraud-shaded, and the additive variant that
// raises the pixels it covers. Both clip to columns 0..319 and rows 0..199,
// draw a triangle's top row and leave out its bottom row.
#pragma once
#include <cstdint>

#include "gfx/screen.h"

// The Page FillTriangle draws into; set before the first call.
extern Target TriangleTarget;

// Corners in pixels and a colour index at each, interpolated in 8.8 along
// the edges and across each row; a pixel gets the integer part modulo 256.
// Differences of corners and of colours are taken in 16 bits.
void FillTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t c1, int16_t c2,
                  int16_t c3);
// As FillTriangle into target, except that with all corners within columns
// 0..319 a row whose left-edge colour is not 0 adds 1 to each pixel it
// covers instead of writing its colours.
void FillTriangleAdditive(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t c1,
                          int16_t c2, int16_t c3, Target target);
