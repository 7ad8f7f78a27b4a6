#include "scenes/terrain.h"

#include "gfx/screen.h"
#include "machine/memory.h"
#include "scenes/heightfield.h"

namespace {

uint8_t Height(int16_t x, int16_t y) { return HeightRing[uint16_t(320 * uint16_t(y) + uint16_t(x))]; }

}  // namespace

void RenderLandscape(int16_t cameraX, int16_t cameraY, int16_t slabBase) {
  const int16_t lift = int16_t(Height(int16_t(cameraX + 11), cameraY) / 2 + 20);
  for (int16_t i = -22; i <= 22; ++i) {
    const int16_t distance = int16_t(i - 43);
    const int16_t bottom = int16_t(slabBase + 3 * i + 2), units = int16_t((i + 22) / 15 + 2);
    for (int16_t e = 1; e <= 81; ++e) {
      const int16_t sx = int16_t(160 + int16_t((e - 36) * 256) / distance);
      const uint8_t h = Height(int16_t(cameraX + e), int16_t(cameraY + i));
      const int16_t sy = int16_t(int16_t((h - 128) * 32) / distance + lift);
      DrawTerrainSlab(sx, sy, bottom, units, h);
    }
  }
}

void DrawTerrainSlab(int16_t x, int16_t top, int16_t bottom, int16_t units, int16_t colour) {
  if (x <= 1 || x >= 300 || uint16_t(top) >= uint16_t(bottom)) return;
  const uint16_t width = uint16_t(4 * units);
  uint16_t at = uint16_t(320 * uint16_t(top) + uint16_t(x));
  for (uint16_t y = uint16_t(top); y < uint16_t(bottom); ++y, at = uint16_t(at + 320)) {
    machine::FillBytes(PageA, at, uint8_t(colour), width);
    if (colour > 14) --colour;
  }
}
