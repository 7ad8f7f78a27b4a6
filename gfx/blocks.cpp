#include "gfx/blocks.h"

#include "machine/interrupts.h"

namespace {

uint16_t Offset(int16_t x, int16_t y, int16_t stride) { return uint16_t(uint16_t(stride) * uint16_t(y) + uint16_t(x)); }

// A 16.16 step, (length << 16) div count, as whole part and fraction.
struct Step {
  uint16_t whole, fraction;
};

Step StepFor(uint16_t length, uint16_t count) {
  const uint32_t step = (uint32_t(length) << 16) / count;
  return {uint16_t(step >> 16), uint16_t(step)};
}

// One resampled row: the fraction is added and the source index advanced
// before each read.
void WalkRow(SourcePointer source, uint16_t index, Step step, uint16_t width, Target target, uint16_t at) {
  uint16_t fraction = 0;
  for (uint16_t n = width; n; --n) {
    const uint16_t sum = uint16_t(fraction + step.fraction);
    index = uint16_t(index + step.whole + (sum < fraction ? 1 : 0));
    fraction = sum;
    target[at] = source[index];
    at = uint16_t(at + 1);
  }
}

}  // namespace

void CopyPage(Source source, Target target) { machine::CopyBytes(source, 0, target, 0, PageSize); }

void CopyPageTop(Source source, Target target) { machine::CopyBytes(source, 0, target, 0, 60800); }

void CopyBlock(Source source, Target target, int16_t sx1, int16_t sy1, int16_t sx2, int16_t sy2, int16_t dx,
               int16_t dy, int16_t stride) {
  const int16_t width = int16_t(sx2 - sx1);
  uint16_t from = Offset(sx1, sy1, stride), to = Offset(dx, dy, stride);
  machine::Cli();
  for (int16_t row = sy1; row < sy2 && width > 0; ++row) {
    machine::CopyBytes(source, from, target, to, uint16_t(width));
    from = uint16_t(from + stride);
    to = uint16_t(to + stride);
  }
  machine::Sti();
}

void CopyBlockMasked(Source source, Target target, int16_t sx1, int16_t sy1, int16_t sx2, int16_t sy2, int16_t dx,
                     int16_t dy, int16_t stride, uint8_t key, uint8_t threshold) {
  const int16_t width = int16_t(sx2 - sx1);
  uint16_t from = Offset(sx1, sy1, stride), to = Offset(dx, dy, stride);
  machine::Cli();
  for (int16_t row = sy1; row < sy2; ++row) {
    for (int16_t i = 0; i < width; ++i) {
      const uint8_t s = source[uint16_t(from + i)];
      uint8_t& t = target[uint16_t(to + i)];
      if (s != key && t > threshold) t = s;
    }
    from = uint16_t(from + stride);
    to = uint16_t(to + stride);
  }
  machine::Sti();
}

void StretchSpan(SourcePointer source, uint16_t sourceOffset, uint16_t sourceLength, uint16_t width, int16_t x,
                 int16_t y) {
  if (width == 0) return;
  WalkRow(source, sourceOffset, StepFor(sourceLength, width), width, VgaScreen, Offset(x, y, 320));
}

void StretchSpanRepeat(SourcePointer source, uint16_t, uint16_t sourceLength, uint16_t width, int16_t x, int16_t y) {
  if (width == 0) return;
  const uint16_t at = Offset(x, y, 320);
  WalkRow(source, 0, StepFor(sourceLength, width), width, VgaScreen, at);
  machine::CopyBytes(VgaScreen, at, VgaScreen, uint16_t(at + 320), 960);
}

void ScaleBlock(SourcePointer source, Target target, int16_t sx, int16_t sy, uint16_t sourceWidth,
                uint16_t sourceHeight, uint16_t width, uint16_t height, int16_t dx, int16_t dy) {
  if (width == 0 || height == 0) return;
  const Step across = StepFor(sourceWidth, width), down = StepFor(sourceHeight, height);
  uint16_t sourceRow = Offset(sx, sy, 320), targetRow = Offset(dx, dy, 320), fraction = 0;
  for (uint16_t n = height; n; --n) {
    WalkRow(source, sourceRow, across, width, target, targetRow);
    targetRow = uint16_t(targetRow + 320);
    const uint16_t sum = uint16_t(fraction + down.fraction);
    if (sum < fraction) sourceRow = uint16_t(sourceRow + 320);
    fraction = sum;
    sourceRow = uint16_t(sourceRow + down.whole * 320);
  }
}
