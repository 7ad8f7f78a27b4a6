// The rotating wireframe cube with its glowing trail, shown in a doubled
// window, and the bars that wipe in with order 6.
#pragma once
#include <array>
#include <cstdint>

using Angles = std::array<int16_t, 3>;   // degrees, 1..360

extern Angles DrawAngles, EraseAngles;
extern int16_t SlideSpeed;
extern uint16_t BarLength, BarDrawn;

// Ends after the first frame that sees order 6, row 31 or later.
void WireframeScene();
// The scene's frames from the top of a pass on: the scene resumed from a
// snapshot taken there.
void WireframeLoop();

// Rows 0..78, columns 0..179 of PageC to screen rows 10, 12, ..., 166 from
// column 65, and again to rows 11, 13, ..., 167 from column 66.
void ShowWireframe();
