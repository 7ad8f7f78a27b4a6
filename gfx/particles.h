// The bouncing particles: 300 entries numbered 1..300, four parallel arrays.
#pragma once
#include <cstdint>

constexpr int ParticleCount = 300;

struct ParticleArrays {
  uint16_t X[ParticleCount + 1];    // column argument, compared unsigned
  uint16_t Y[ParticleCount + 1];    // row in 8.8 fixed point
  int16_t VY[ParticleCount + 1];    // rows per frame in 8.8, positive downwards
  int16_t VX[ParticleCount + 1];    // pixels per frame
};

extern ParticleArrays ParticleTable;
