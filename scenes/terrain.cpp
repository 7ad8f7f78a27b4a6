#include "scenes/terrain.h"

#include <array>
#include <cstring>

#include "gfx/screen.h"
#include "machine/memory.h"
#include "scenes/heightfield.h"

namespace {

constexpr int16_t NearRow = 22;   // view rows -22..22, far to near
constexpr int16_t Columns = 81;   // slabs 1..81 of a row

// The two divisions of a slab depend only on its view row and on its column
// or its height, so each is worked out once for every case.
struct Projection {
  std::array<std::array<int16_t, Columns + 1>, 2 * NearRow + 1> x{};   // by row, column 1..81
  std::array<std::array<int16_t, 256>, 2 * NearRow + 1> rise{};        // by row, height
};

constexpr Projection MakeProjection() {
  Projection p;
  for (int16_t i = -NearRow; i <= NearRow; ++i) {
    const int16_t distance = int16_t(i - 43);
    for (int16_t e = 1; e <= Columns; ++e) p.x[i + NearRow][e] = int16_t(160 + int16_t((e - 36) * 256) / distance);
    for (int h = 0; h < 256; ++h) p.rise[i + NearRow][h] = int16_t(int16_t((h - 128) * 32) / distance);
  }
  return p;
}

constexpr Projection View = MakeProjection();

uint8_t Height(const uint8_t* ring, int16_t x, int16_t y) { return ring[uint16_t(320 * uint16_t(y) + uint16_t(x))]; }

bool Drawn(int16_t x, int16_t top, int16_t bottom) { return x > 1 && x < 300 && uint16_t(top) < uint16_t(bottom); }

// A slab whose rows all lie inside the window, Width bytes each: one or two
// stores a row.
template <int Width>
void FillSlab(uint8_t* page, int16_t x, int16_t top, int16_t bottom, int16_t colour) {
  uint8_t* row = page + 320 * uint16_t(top) + uint16_t(x);
  for (uint16_t y = uint16_t(top); y < uint16_t(bottom); ++y, row += 320) {
    const uint64_t bytes = uint8_t(colour) * 0x0101010101010101ull;
    std::memcpy(row, &bytes, 8);
    if constexpr (Width > 8) std::memcpy(row + 8, &bytes, Width - 8);
    if (colour > 14) --colour;
  }
}

bool InsideTheWindow(int16_t x, int16_t bottom, uint16_t width) {
  return 320u * uint16_t(bottom - 1) + uint16_t(x) + width <= machine::WindowSize;
}

template <int Width>
void RenderRow(const uint8_t* ring, uint8_t* page, int16_t cameraX, int16_t cameraY, int16_t i, int16_t lift,
               int16_t bottom) {
  const auto& xs = View.x[i + NearRow];
  const auto& rise = View.rise[i + NearRow];
  for (int16_t e = 1; e <= Columns; ++e) {
    const uint8_t h = Height(ring, int16_t(cameraX + e), int16_t(cameraY + i));
    const int16_t x = xs[e], top = int16_t(rise[h] + lift);
    if (!Drawn(x, top, bottom)) continue;
    if (InsideTheWindow(x, bottom, Width))
      FillSlab<Width>(page, x, top, bottom, h);
    else
      DrawTerrainSlab(x, top, bottom, Width / 4, h);
  }
}

}  // namespace

void RenderLandscape(int16_t cameraX, int16_t cameraY, int16_t slabBase) {
  const uint8_t* ring = HeightRing.base;
  uint8_t* page = PageA.base;
  const int16_t lift = int16_t(Height(ring, int16_t(cameraX + 11), cameraY) / 2 + 20);
  for (int16_t i = -NearRow; i <= NearRow; ++i) {
    const int16_t bottom = int16_t(slabBase + 3 * i + 2);
    switch ((i + NearRow) / 15 + 2) {   // slabs of 2, 3 or 4 units
      case 2: RenderRow<8>(ring, page, cameraX, cameraY, i, lift, bottom); break;
      case 3: RenderRow<12>(ring, page, cameraX, cameraY, i, lift, bottom); break;
      default: RenderRow<16>(ring, page, cameraX, cameraY, i, lift, bottom); break;
    }
  }
}

void DrawTerrainSlab(int16_t x, int16_t top, int16_t bottom, int16_t units, int16_t colour) {
  if (!Drawn(x, top, bottom)) return;
  const uint16_t width = uint16_t(4 * units);
  uint16_t at = uint16_t(320 * uint16_t(top) + uint16_t(x));
  for (uint16_t y = uint16_t(top); y < uint16_t(bottom); ++y, at = uint16_t(at + 320)) {
    machine::FillBytes(PageA, at, uint8_t(colour), width);
    if (colour > 14) --colour;
  }
}
