#include "objects/object_model.h"

#include "machine/memory.h"

void FreeObject(ObjectModel& model) {
  const uint16_t vertexBytes = uint16_t(18 * model.VertexCount + 256);
  machine::FreeMem(model.ModelVertices, vertexBytes);
  machine::FreeMem(model.ViewVertices, vertexBytes);
  machine::FreeMem(model.FaceIndices, uint16_t(18 * model.FaceCount + 256));
  machine::FreeMem(model.FaceCorners, FaceCornersSize);
  model.ModelVertices = model.ViewVertices = model.FaceIndices = model.FaceCorners = nullptr;
  model.VertexCount = 0;
  model.FaceCount = 0;
}

bool ObjectLoaded(const ObjectModel& model) { return model.FaceCorners != nullptr; }
