// Moving pixels between buffers: page copies, rectangle copies with and
// without a key, and the 16.16 stretches. Every buffer has 320-byte rows.
#pragma once
#include <cstdint>

#include "gfx/screen.h"
#include "machine/memory.h"

using Source = machine::ConstWindow;
using SourcePointer = machine::FarPointer;

// Bytes 0..63999, or 0..60799 (rows 0..189), to the same offsets.
void CopyPage(Source source, Target target);
void CopyPageTop(Source source, Target target);

// Columns sx1..sx2 - 1 of rows sy1..sy2 - 1 to (dx, dy); both buffers with
// the given stride.
void CopyBlock(Source source, Target target, int16_t sx1, int16_t sy1, int16_t sx2, int16_t sy2, int16_t dx,
               int16_t dy, int16_t stride);
// The same walk, a pixel copied only where the source byte is not key and
// the target byte is above threshold.
void CopyBlockMasked(Source source, Target target, int16_t sx1, int16_t sy1, int16_t sx2, int16_t sy2, int16_t dx,
                     int16_t dy, int16_t stride, uint8_t key, uint8_t threshold);

// width pixels on screen row y from column x, resampled from sourceLength
// bytes at source + sourceOffset. The source index moves before each read,
// so target pixel i shows byte ((i + 1) * step) >> 16.
void StretchSpan(SourcePointer source, uint16_t sourceOffset, uint16_t sourceLength, uint16_t width, int16_t x,
                 int16_t y);
// As StretchSpan from the source pointer itself (sourceOffset is not
// applied), then the 320 bytes from the span's start copied forward three
// times over the next rows, which thickens the row to four.
void StretchSpanRepeat(SourcePointer source, uint16_t sourceOffset, uint16_t sourceLength, uint16_t width, int16_t x,
                       int16_t y);
// The source block at (sx, sy) of sourceWidth x sourceHeight resampled into
// a width x height block of the target at (dx, dy).
void ScaleBlock(SourcePointer source, Target target, int16_t sx, int16_t sy, uint16_t sourceWidth,
                uint16_t sourceHeight, uint16_t width, uint16_t height, int16_t dx, int16_t dy);
