#include "scenes/cube.h"

#include "gfx/draw.h"
#include "gfx/screen.h"
#include "gfx/trig.h"
#include "machine/state.h"

const FaceList CubeModel = {{
    {{{-50, -50, 50}, {-50, 50, 50}, {50, 50, 50}, {50, -50, 50}}},
    {{{-50, -50, -50}, {-50, 50, -50}, {50, 50, -50}, {50, -50, -50}}},
    {{{-50, -50, -50}, {-50, 50, -50}, {-50, 50, 50}, {-50, -50, 50}}},
    {{{50, -50, -50}, {50, 50, -50}, {50, 50, 50}, {50, -50, 50}}},
    {{{50, -50, 50}, {50, -50, -50}, {-50, -50, -50}, {-50, -50, 50}}},
    {{{50, 50, 50}, {50, 50, -50}, {-50, 50, -50}, {-50, 50, 50}}},
}};

FaceList WorkFaces, DrawnCube, EraseCube;
int16_t CubeCentreX, CubeCentreY, CubeDepth;
SNAPSHOT_STATE(WorkFaces);
SNAPSHOT_STATE(DrawnCube);
SNAPSHOT_STATE(EraseCube);
SNAPSHOT_STATE(CubeCentreX);
SNAPSHOT_STATE(CubeCentreY);
SNAPSHOT_STATE(CubeDepth);

namespace {

// a·c − b·s and a·s + b·c in 16 bits, back from 8.8.
int16_t Turned(int16_t a, int16_t b, const TrigEntry& t) { return FixedToInt(int16_t(a * t.Cos - b * t.Sin)); }
int16_t Raised(int16_t a, int16_t b, const TrigEntry& t) { return FixedToInt(int16_t(a * t.Sin + b * t.Cos)); }

struct Point {
  int16_t x, y;
};

// Division truncates towards zero; the products are 16-bit.
Point Project(const Vertex& v) {
  const int16_t depth = int16_t(v.Z - CubeDepth);
  return {int16_t(int16_t(v.X * 256) / depth + CubeCentreX), int16_t(int16_t(v.Y * 128) / depth + CubeCentreY)};
}

}  // namespace

void RotateFaces(int16_t angle1, int16_t angle2, int16_t angle3, int16_t lastFace, FaceList& destination) {
  const TrigEntry &t1 = TrigTable[angle1], &t2 = TrigTable[angle2], &t3 = TrigTable[angle3];
  for (int16_t f = 0; f <= lastFace; ++f)
    for (int k = 0; k < 4; ++k) {
      const Vertex& v = WorkFaces[f][k];
      const int16_t y1 = Turned(v.Y, v.Z, t1), z1 = Raised(v.Y, v.Z, t1);
      const int16_t x2 = Turned(v.X, y1, t2), y2 = Raised(v.X, y1, t2);
      const int16_t x3 = Turned(x2, z1, t3), z3 = Raised(x2, z1, t3);
      destination[f][k] = {x3, y2, z3};
    }
}

void DrawFaces(int16_t lastFace, int16_t colour, FaceList faces) {
  for (int16_t f = 0; f <= lastFace; ++f) {
    Point p[4];
    for (int k = 0; k < 4; ++k) p[k] = Project(faces[f][k]);
    for (int k = 0; k < 4; ++k) {
      const Point &from = p[k], &to = p[(k + 1) % 4];
      if (colour == 1)
        DrawLine(from.x, from.y, to.x, to.y, 1, PageC);
      else
        AddLine(from.x, from.y, to.x, to.y, colour, PageC);
    }
  }
}
