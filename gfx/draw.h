// Pixels, runs, boxes and lines on a 320-wide target. Offsets are 320·y + x
// in 16 bits and wrap inside the target's window; colours use their low byte.
#pragma once
#include <cstdint>

#include "gfx/screen.h"

// Both address the pixel one to the left of x. PutPixel draws only for
// 1 <= x <= 319 and 1 <= y <= 200, so it never reaches column 319 or row 0;
// GetPixel tests nothing.
void PutPixel(int16_t x, int16_t y, int16_t colour, Target target);
uint8_t GetPixel(int16_t x, int16_t y, Target target);

// length pixels down from (x, y) on the screen.
void ScreenVLine(int16_t x, int16_t y, int16_t length, int16_t colour);

// Bresenham from (x1, y1) towards (x2, y2), the end point left out; a point
// is drawn when 0 <= x <= 319 and 0 <= y <= 200 (unsigned, so row 200, the
// margin, is accepted and negatives are not).
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, Target target);
// The same points, each raised by value; a sum past 255 becomes colour 20.
void AddLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t value, Target target);

// Columns x1..x2 - 1 of rows y1..y2 - 1.
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, Target target);
// Row y from x1 towards x2, x2 itself left out; x1 and x2 compare unsigned.
void HLine(int16_t x1, int16_t x2, int16_t y, int16_t colour, Target target);
