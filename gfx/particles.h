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

// Moves entries 1..299 one step (entry 300 stays put and unseen): each falls,
// bounces off floorRow and turns at xmin and xmax (unsigned, so a position
// below 0 counts as beyond xmax), and is shown in ink only where the screen
// holds background. Its old pixel gets background back if it still shows ink.
void UpdateParticles(int16_t xmin, int16_t xmax, int16_t floorRow, int16_t ink, int16_t background);
