// A polygon object as read from an object file: vertex and face elements,
// the rotated vertices and the gathered face records.
#pragma once
#include <cstdint>

constexpr int16_t MaxVertexCount = 3626;   // 18 * 3626 + 256 bytes is the largest block under 64 KiB
constexpr int16_t MaxFaceCount = 996;      // the drawing reaches record FaceCount + 3 of 1000
constexpr uint16_t FaceCornersSize = 18000;

// The element buffers hold elements of three 16-bit words numbered from 1:
// element a starts 6a - 2 bytes into its buffer, so bytes 0..3 belong to no
// element. A vertex element is x, y, z; a face element the vertex numbers
// (from 0) of its three corners. FaceCorners holds 18-byte face records,
// record r at byte 18r: corners 1, 2, 3, each x, y, z.
struct ObjectModel {
  uint8_t* ModelVertices = nullptr;
  uint8_t* ViewVertices = nullptr;
  uint8_t* FaceIndices = nullptr;
  int16_t FaceCount = 0;     // 0..996
  int16_t VertexCount = 0;   // 0..3626
  uint8_t* FaceCorners = nullptr;
  int16_t OffsetX = 0, OffsetY = 0, OffsetZ = 0;   // added to every vertex before rotation
};

// Component b (0..2) of element a of an element buffer.
inline int16_t Element(const uint8_t* buffer, int a, int b) {
  const uint8_t* p = buffer + 6 * a - 2 + 2 * b;
  return int16_t(p[0] | p[1] << 8);
}
inline void SetElement(uint8_t* buffer, int a, int b, int16_t v) {
  uint8_t* p = buffer + 6 * a - 2 + 2 * b;
  p[0] = uint8_t(v);
  p[1] = uint8_t(uint16_t(v) >> 8);
}

// Component b of corner k (1..3) of face record r.
inline int16_t Corner(const uint8_t* faceCorners, int r, int k, int b) {
  const uint8_t* p = faceCorners + 18 * r + 6 * (k - 1) + 2 * b;
  return int16_t(p[0] | p[1] << 8);
}
inline void SetCorner(uint8_t* faceCorners, int r, int k, int b, int16_t v) {
  uint8_t* p = faceCorners + 18 * r + 6 * (k - 1) + 2 * b;
  p[0] = uint8_t(v);
  p[1] = uint8_t(uint16_t(v) >> 8);
}

// Gives the four buffers back and leaves both counts 0.
void FreeObject(ObjectModel& model);
bool ObjectLoaded(const ObjectModel& model);
