// Text from Font8x8: single glyph columns at double height, and whole
// strings scaled up by whole factors.
#pragma once
#include <cstdint>
#include <string_view>

#include "gfx/screen.h"

// The glyph column held in bit (7 = leftmost) as a 16-row strip from row y:
// each font row becomes two screen rows, the upper written at columns x - 1
// and x, the lower at column x - 1 through PutPixel.
void DrawGlyphColumn(int16_t glyph, int16_t bit, int16_t x, int16_t y, int16_t colour);
// Every ink pixel as a scaleX x scaleY block; the cell starts at
// (x + 1, y + 1). With gradient on, each glyph row is one colour lower.
void DrawBigGlyph(int16_t x, int16_t y, int16_t scaleX, int16_t scaleY, int16_t colour, int16_t glyph, Target target,
                  int16_t stride, int16_t gradient);
// Glyph by glyph, 8 * scaleX apart: capitals (65..90) in upperColour, every
// other character in otherColour. At most 255 characters, as the string type
// holds.
void DrawBigText(std::string_view text, int16_t x, int16_t y, int16_t scaleX, int16_t scaleY, int16_t upperColour,
                 int16_t otherColour, Target target, int16_t stride, int16_t gradient);
