// The heightfield landscape rising under the night sky, and the flight over
// it along a circle.
#pragma once
#include <cstdint>

extern int16_t CameraX, CameraY;        // the heightfield cell the view starts from
extern int16_t SlabBase;                // the screen row slab feet are measured from
extern int16_t PathAngleX, PathAngleY;  // degrees

void LandscapeScene();

// The frames of the scene from the state it is in, until one leaves
// PathAngleX above 320. Each frame lasts at least two ticks. From the top of
// a pass, it resumes the scene from a snapshot taken there.
void LandscapeFlight();
