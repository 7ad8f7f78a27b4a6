// The wireframe cube: its faces, their rotation and their projected outlines.
#pragma once
#include <array>
#include <cstdint>

struct Vertex {
  int16_t X, Y, Z;
  bool operator==(const Vertex&) const = default;
};
using Face = std::array<Vertex, 4>;
using FaceList = std::array<Face, 6>;
static_assert(sizeof(FaceList) == 144);

// A cube of half-size 50 round the origin.
extern const FaceList CubeModel;
// The copy every rotation reads, and the two rotated cubes. Nothing resets
// EraseCube: it holds zeros until the scene's first rotation into it.
extern FaceList WorkFaces, DrawnCube, EraseCube;

extern int16_t CubeCentreX, CubeCentreY, CubeDepth;

// Faces 0..lastFace of WorkFaces about X (angle1), then Z (angle2), then Y
// (angle3), into destination. Each product and sum keeps its low 16 bits
// before the shift back from 8.8.
void RotateFaces(int16_t angle1, int16_t angle2, int16_t angle3, int16_t lastFace, FaceList& destination);

// Faces 0..lastFace projected round (CubeCentreX, CubeCentreY) and outlined
// in PageC: colour 1 is drawn plainly, any other colour is added.
void DrawFaces(int16_t lastFace, int16_t colour, FaceList faces);
