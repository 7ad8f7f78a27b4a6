#include "scenes/heightfield.h"

#include "machine/runtime.h"

using machine::Random;

void AddBox(int16_t x, int16_t y, int16_t width, int16_t height, int16_t value) {
  uint16_t row = uint16_t(320 * uint16_t(y) + uint16_t(x));
  for (int16_t r = 0; r < height; ++r, row = uint16_t(row + 320))
    for (int16_t c = 0; c < width; ++c) {
      uint8_t& cell = HeightRing[uint16_t(row + c)];
      cell = uint8_t(cell + value);
    }
}

void BlurHeightfield(Target buffer, uint16_t divisor) {
  constexpr int16_t Neighbours[] = {-81, -80, -71, -1, 0, 1, 71, 80, 81};
  for (uint32_t i = 0; i <= 64000; ++i) {
    uint16_t sum = 0;
    for (int16_t d : Neighbours) sum = uint16_t(sum + buffer[uint16_t(i + d)]);
    buffer[uint16_t(i)] = uint8_t(sum / divisor);
  }
}

void AddNoise() {
  for (int16_t i = 1; i <= 2000; ++i) {
    // One draw after the other, in this order.
    const int16_t x = int16_t(Random(uint16_t(i / 3)));
    const int16_t y = int16_t(Random(200));
    const int16_t width = int16_t(10 + Random(30));
    const int16_t height = int16_t(10 + Random(20));
    const int16_t value = int16_t(Random(5));
    AddBox(x, y, width, height, value);
  }
}
