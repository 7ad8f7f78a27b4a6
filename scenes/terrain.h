// The terrain as rows of vertical slabs, far to near, into PageA.
#pragma once
#include <cstdint>

// 45 rows of 81 slabs round the heightfield cell (cameraX, cameraY). The view
// is mirrored left to right; slab feet are measured from slabBase, and the
// nearest reach row 202, into PageA's margin, which is the top of the
// heightfield.
void RenderLandscape(int16_t cameraX, int16_t cameraY, int16_t slabBase);

// Rows top..bottom - 1, columns x..x + 4·units - 1 of PageA, starting in
// colour and a step darker each row down to 14. Nothing for x <= 1, x >= 300
// or top >= bottom as unsigned numbers (a negative top draws nothing).
void DrawTerrainSlab(int16_t x, int16_t top, int16_t bottom, int16_t units, int16_t colour);
