// Projecting an object's face records and filling them, for the two scenes.
#pragma once

#include "objects/object_model.h"

// The parade's faces, records 1..FaceCount + 3, into TriangleTarget: corners
// nearer than CameraZ + 20 are moved back onto that plane (in the record),
// the rest projected by 256 / depth and shaded 107 + z / 7 at each corner.
// With shade false the same pixels are set to 0.
void DrawObjectShaded(bool shade, ObjectModel& model);
// The title's faces over the picture: with draw false PageA is only restored
// from PageC; with draw true the faces are added into PageA, each in one
// colour from its mean depth, the near plane at CameraZ + 2.
void DrawObjectOverPicture(bool draw, ObjectModel& model);
