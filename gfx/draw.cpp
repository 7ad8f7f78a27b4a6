#include "gfx/draw.h"

#include "machine/interrupts.h"

using machine::Cli;
using machine::Sti;

namespace {

uint16_t RowOffset(int16_t x, int16_t y) { return uint16_t(320 * uint16_t(y) + uint16_t(x)); }

bool OnLineRange(int16_t x, int16_t y) { return uint16_t(x) <= 319 && uint16_t(y) <= 200; }

void PlotPoint(int16_t x, int16_t y, uint8_t colour, Target target) {
  if (!OnLineRange(x, y)) return;
  Cli();
  target[RowOffset(x, y)] = colour;
  Sti();
}

void AddPoint(int16_t x, int16_t y, uint8_t value, Target target) {
  if (!OnLineRange(x, y)) return;
  const uint16_t at = RowOffset(x, y);
  const unsigned sum = target[at] + value;
  Cli();
  target[at] = sum > 255 ? 20 : uint8_t(sum);
  Sti();
}

// Visits the points of the line, end point left out: max(|dx|, |dy|) points,
// or the one point when both ends are equal.
template <typename Visit>
void TraverseLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, Visit visit) {
  if (x1 == x2 && y1 == y2) {
    visit(x1, y1);
    return;
  }
  const int16_t dx = int16_t(x2 - x1), dy = int16_t(y2 - y1);
  const int16_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const uint16_t adx = dx < 0 ? uint16_t(-uint16_t(dx)) : uint16_t(dx);
  const uint16_t ady = dy < 0 ? uint16_t(-uint16_t(dy)) : uint16_t(dy);
  const bool xMajor = adx > ady;   // ties step as y-major
  const uint16_t longer = xMajor ? adx : ady, shorter = xMajor ? ady : adx;
  const int16_t straightX = xMajor ? sx : 0, straightY = xMajor ? 0 : sy;
  uint16_t err = longer / 2;
  int16_t x = x1, y = y1;
  for (uint16_t n = longer; n; --n) {
    visit(x, y);
    err = uint16_t(err + shorter);
    if (err > longer) {
      err = uint16_t(err - longer);
      x = int16_t(x + sx);
      y = int16_t(y + sy);
    } else {
      x = int16_t(x + straightX);
      y = int16_t(y + straightY);
    }
  }
}

}  // namespace

void PutPixel(int16_t x, int16_t y, int16_t colour, Target target) {
  if (x < 1 || x > 319 || y < 1 || y > 200) return;
  Cli();
  target[uint16_t(RowOffset(x, y) - 1)] = uint8_t(colour);
  Sti();
}

uint8_t GetPixel(int16_t x, int16_t y, Target target) {
  Cli();
  const uint8_t v = target[uint16_t(RowOffset(x, y) - 1)];
  Sti();
  return v;
}

void ScreenVLine(int16_t x, int16_t y, int16_t length, int16_t colour) {
  uint16_t at = RowOffset(x, y);
  Cli();
  for (uint16_t n = uint16_t(length); n; --n, at = uint16_t(at + 320)) VgaScreen[at] = uint8_t(colour);
  Sti();
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, Target target) {
  TraverseLine(x1, y1, x2, y2, [&](int16_t x, int16_t y) { PlotPoint(x, y, uint8_t(colour), target); });
}

void AddLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t value, Target target) {
  TraverseLine(x1, y1, x2, y2, [&](int16_t x, int16_t y) { AddPoint(x, y, uint8_t(value), target); });
}

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, Target target) {
  if (x2 < x1) return;
  Cli();
  for (int16_t y = y1; y < y2; ++y) machine::FillBytes(target, RowOffset(x1, y), uint8_t(colour), uint16_t(x2 - x1));
  Sti();
}

void HLine(int16_t x1, int16_t x2, int16_t y, int16_t colour, Target target) {
  const uint16_t from = uint16_t(x1), to = uint16_t(x2);
  Cli();
  if (from < to)
    machine::FillBytes(target, RowOffset(x1, y), uint8_t(colour), uint16_t(to - from));
  else if (from > to)
    machine::FillBytes(target, uint16_t(RowOffset(x2, y) + 1), uint8_t(colour), uint16_t(from - to));
  Sti();
}
