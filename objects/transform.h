// Turning an object by three angles and gathering its faces' corners.
#pragma once
#include <cstdint>

#include "objects/object_model.h"

// ViewVertices elements 1..VertexCount + 3 from ModelVertices plus the
// offsets, turned in the y-z plane by AngleA, then x-y by AngleB, then x-z by
// AngleC (degrees, 0..360). A stage whose angle is 0 is skipped and writes
// nothing. The 16-bit variant forms products, sums and differences modulo
// 65536 before the shift by 8; the 32-bit one keeps them exact.
void TransformObject16(int16_t AngleA, int16_t AngleB, int16_t AngleC, ObjectModel& model);
void TransformObject32(int16_t AngleA, int16_t AngleB, int16_t AngleC, ObjectModel& model);

// Face records 1..FaceCount: the turned vertices their corners name.
void GatherFaces(ObjectModel& model);
