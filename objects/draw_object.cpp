#include "objects/draw_object.h"

#include "gfx/blocks.h"
#include "machine/errors.h"
#include "objects/fill_triangle.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"

namespace {

// A signed quotient truncated towards zero and kept to 16 bits; a zero
// divisor is the run-time error the PC's division would raise.
int16_t Divide(int32_t n, int16_t d) {
  if (d == 0) machine::RunError(200, "division by zero");
  return int16_t(n / d);
}

struct Projected {
  int16_t X, Y, Z;
};

// Corner k of record r, first moved back onto the near plane if it lies in
// front of it; numerator(v) is what the depth divides.
template <class Numerator>
Projected Project(uint8_t* corners, int r, int k, int16_t cameraZ, int16_t nearest, int16_t centreX,
                  int16_t centreY, Numerator numerator) {
  const int16_t near = int16_t(cameraZ + nearest);
  int16_t z = Corner(corners, r, k, 2);
  if (z < near) {
    z = near;
    SetCorner(corners, r, k, 2, z);
  }
  const int16_t depth = int16_t(z - cameraZ);
  return {int16_t(Divide(numerator(Corner(corners, r, k, 0)), depth) + centreX),
          int16_t(Divide(numerator(Corner(corners, r, k, 1)), depth) + centreY), z};
}

}  // namespace

void DrawObjectShaded(bool shade, ObjectModel& model) {
  // x * 256 exactly; a quotient past 16 bits keeps its low 16.
  auto exact = [](int16_t v) { return int32_t(v) * 256; };
  for (int r = 1; r <= model.FaceCount + 3; ++r) {
    Projected p[3];
    for (int k = 1; k <= 3; ++k)
      p[k - 1] = Project(model.FaceCorners, r, k, parade::CameraZ, 20, parade::CentreX, parade::CentreY, exact);
    if (shade)
      FillTriangle(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, int16_t(p[0].Z / 7 + 107),
                   int16_t(p[1].Z / 7 + 107), int16_t(p[2].Z / 7 + 107));
    else
      FillTriangle(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, 0, 0, 0);
  }
}

void DrawObjectOverPicture(bool draw, ObjectModel& model) {
  if (!draw) {
    CopyPage(PageC, PageA);
    return;
  }
  // v * 256 modulo 65536: coordinates beyond -128..127 wrap.
  auto wrapped = [](int16_t v) { return int32_t(int16_t(v * 256)); };
  for (int r = 1; r <= model.FaceCount + 3; ++r) {
    Projected p[3];
    for (int k = 1; k <= 3; ++k)
      p[k - 1] = Project(model.FaceCorners, r, k, over_picture::CameraZ, 2, over_picture::CentreX,
                         over_picture::CentreY, wrapped);
    const int16_t c = int16_t(int16_t(p[0].Z + p[1].Z + p[2].Z) / 9 + 100);
    FillTriangleAdditive(p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, c, c, c, PageA);
  }
}
