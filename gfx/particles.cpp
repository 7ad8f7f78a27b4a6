#include "gfx/particles.h"

#include "gfx/draw.h"
#include "machine/state.h"

ParticleArrays ParticleTable;
SNAPSHOT_STATE(ParticleTable);

void UpdateParticles(int16_t xmin, int16_t xmax, int16_t floorRow, int16_t ink, int16_t background) {
  ParticleArrays& p = ParticleTable;
  const uint8_t inkByte = uint8_t(ink), backgroundByte = uint8_t(background);
  const uint16_t floor = uint16_t(floorRow * 256);
  for (int i = 1; i < ParticleCount; ++i) {
    int16_t x = int16_t(p.X[i]), row = int16_t(p.Y[i] >> 8);
    if (GetPixel(x, row, VgaScreen) == inkByte) PutPixel(x, row, background, VgaScreen);
    p.VY[i] = int16_t(p.VY[i] + 30);
    p.Y[i] = uint16_t(p.Y[i] + uint16_t(p.VY[i]));
    if (p.Y[i] > floor) {
      p.Y[i] = uint16_t((floorRow - 1) * 256);
      p.VY[i] = int16_t(-p.VY[i]);
    }
    p.X[i] = uint16_t(p.X[i] + uint16_t(p.VX[i]));
    if (p.X[i] > uint16_t(xmax)) p.VX[i] = int16_t(-p.VX[i]);
    if (p.X[i] < uint16_t(xmin)) p.VX[i] = int16_t(-p.VX[i]);
    x = int16_t(p.X[i]);
    row = int16_t(p.Y[i] >> 8);
    if (GetPixel(x, row, VgaScreen) == backgroundByte) PutPixel(x, row, ink, VgaScreen);
  }
}
