#include "objects/transform.h"

#include "gfx/trig.h"

namespace {

// p * c - q * s and p * c + q * s over 256, products and sums modulo 65536.
struct Turn16 {
  static int16_t Minus(int16_t p, int16_t c, int16_t q, int16_t s) {
    return FixedToInt(int16_t(uint16_t(p * c) - uint16_t(q * s)));
  }
  static int16_t Plus(int16_t p, int16_t c, int16_t q, int16_t s) {
    return FixedToInt(int16_t(uint16_t(p * c) + uint16_t(q * s)));
  }
};

// The same with exact products; the result keeps the low 16 bits.
struct Turn32 {
  static int16_t Minus(int16_t p, int16_t c, int16_t q, int16_t s) { return int16_t((p * c - q * s) >> 8); }
  static int16_t Plus(int16_t p, int16_t c, int16_t q, int16_t s) { return int16_t((p * c + q * s) >> 8); }
};

template <class Turn>
void Transform(int16_t angleA, int16_t angleB, int16_t angleC, ObjectModel& model) {
  const TrigEntry a = TrigTable[angleA], b = TrigTable[angleB], c = TrigTable[angleC];
  for (int e = 1; e <= model.VertexCount + 3; ++e) {
    int16_t x = int16_t(Element(model.ModelVertices, e, 0) + model.OffsetX);
    int16_t y = int16_t(Element(model.ModelVertices, e, 1) + model.OffsetY);
    int16_t z = int16_t(Element(model.ModelVertices, e, 2) + model.OffsetZ);
    uint8_t* view = model.ViewVertices;
    if (angleA != 0) {
      const int16_t y1 = Turn::Minus(y, a.Cos, z, a.Sin), z1 = Turn::Plus(z, a.Cos, y, a.Sin);
      SetElement(view, e, 1, y1);
      SetElement(view, e, 2, z1);
      y = y1;
      z = z1;
    }
    if (angleB != 0) {
      const int16_t x1 = Turn::Minus(x, b.Cos, y, b.Sin), y2 = Turn::Plus(y, b.Cos, x, b.Sin);
      SetElement(view, e, 0, x1);
      SetElement(view, e, 1, y2);
      x = x1;   // y goes on unturned: the last stage does not use it
    }
    if (angleC != 0) {
      SetElement(view, e, 0, Turn::Minus(x, c.Cos, z, c.Sin));
      SetElement(view, e, 2, Turn::Plus(z, c.Cos, x, c.Sin));
    }
  }
}

}  // namespace

void TransformObject16(int16_t AngleA, int16_t AngleB, int16_t AngleC, ObjectModel& model) {
  Transform<Turn16>(AngleA, AngleB, AngleC, model);
}

void TransformObject32(int16_t AngleA, int16_t AngleB, int16_t AngleC, ObjectModel& model) {
  Transform<Turn32>(AngleA, AngleB, AngleC, model);
}

void GatherFaces(ObjectModel& model) {
  for (int f = 1; f <= model.FaceCount; ++f)
    for (int k = 1; k <= 3; ++k) {
      const int v = Element(model.FaceIndices, f, k - 1);
      for (int b = 0; b < 3; ++b) SetCorner(model.FaceCorners, f, k, b, Element(model.ViewVertices, v + 1, b));
    }
}
