// The two rotations, face gathering, and the projection and colours of the
// two drawing procedures, checked against the fillers called directly.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gfx/trig.h"
#include "objects/draw_object.h"
#include "objects/fill_triangle.h"
#include "objects/transform.h"
#include "tests/objects/objects_fixture.h"

namespace {

class Transform : public Objects {
 protected:
  void SetUp() override {
    Objects::SetUp();
    BuildTrigTable();
    TriangleTarget = PageA;
  }
  // A model loaded from a file with these vertices and faces, elements in place.
  ObjectModel Load(const std::vector<Triple>& vertices, const std::vector<Triple>& faces) {
    Write("t.Jaf", ObjectBytes(vertices, faces));
    ObjectModel m;
    LoadObject(m, "t.Jaf");
    return m;
  }
  static Triple View(const ObjectModel& m, int a) {
    return {Element(m.ViewVertices, a, 0), Element(m.ViewVertices, a, 1), Element(m.ViewVertices, a, 2)};
  }
  static Triple CornerOf(const ObjectModel& m, int r, int k) {
    return {Corner(m.FaceCorners, r, k, 0), Corner(m.FaceCorners, r, k, 1), Corner(m.FaceCorners, r, k, 2)};
  }
  static void SetRecord(ObjectModel& m, int r, const Triple& a, const Triple& b, const Triple& c) {
    const Triple* corners[] = {&a, &b, &c};
    for (int k = 1; k <= 3; ++k)
      for (int i = 0; i < 3; ++i) SetCorner(m.FaceCorners, r, k, i, (*corners[k - 1])[size_t(i)]);
  }
  // PageA as the fill calls leave it, on a blank page, then blanked again.
  template <class F>
  static std::vector<uint8_t> PageAfter(F fill) {
    Clear(PageA);
    fill();
    std::vector<uint8_t> page(PageA.base, PageA.base + machine::WindowSize);
    Clear(PageA);
    return page;
  }
};

// "" when the pages are equal, else the first offset where they differ.
std::string Difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
  size_t count = 0, first = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i] && count++ == 0) first = i;
  if (count == 0) return "";
  return std::to_string(count) + " bytes differ, the first at (" + std::to_string(first % 320) + ", " +
         std::to_string(first / 320) + "): " + std::to_string(got[first]) + " instead of " + std::to_string(want[first]);
}

}  // namespace

// y = 100, z = -100 turned by 45 degrees (cos = sin = 181): y * c - z * s is
// 36200, which wraps in 16 bits to -29336 and gives -115; exact, 141.
TEST_F(Transform, SixteenAndThirtyTwoBitProductsDiffer) {
  ObjectModel m = Load({{0, 100, -100}, {7, 0, 0}}, {{0, 0, 0}});
  TransformObject16(45, 0, 0, m);
  EXPECT_EQ(View(m, 1), (Triple{0, -115, 0}));
  TransformObject32(45, 0, 0, m);
  EXPECT_EQ(View(m, 1), (Triple{0, 141, 0}));
  // A stage at 360 runs: exact, it changes nothing; in 16 bits y = 200
  // times 256 wraps to -14336, that is -56.
  ObjectModel n = Load({{0, 200, 3}, {0, 0, 0}}, {{0, 0, 0}});
  TransformObject32(360, 0, 0, n);
  EXPECT_EQ(View(n, 1), (Triple{0, 200, 3}));
  TransformObject16(360, 0, 0, n);
  EXPECT_EQ(View(n, 1), (Triple{0, -56, 3}));
}

// Quarter turns in every stage: A takes (y, z) to (-z, y), B turns x with
// the turned y, C turns x and z; the y that B computes is stored and not
// used further.
TEST_F(Transform, StagesRunInOrderAndPassOnTheirRunningValues) {
  ObjectModel m = Load({{3, 5, 7}, {10, 20, 30}, {0, 0, 0}}, {{0, 1, 2}});
  TransformObject32(90, 90, 90, m);
  EXPECT_EQ(View(m, 1), (Triple{-5, 3, 7}));
  TransformObject16(90, 90, 90, m);
  EXPECT_EQ(View(m, 1), (Triple{-5, 3, 7}));
  // One degree: floor division by 256 of the 8.8 sums.
  TransformObject32(1, 0, 0, m);
  const TrigEntry t = TrigTable[1];
  EXPECT_EQ(View(m, 2)[1], (20 * t.Cos - 30 * t.Sin) >> 8);
  EXPECT_EQ(View(m, 2)[2], (30 * t.Cos + 20 * t.Sin) >> 8);
}

// A stage whose angle is 0 is skipped and writes nothing: the component only
// it would write keeps its last value.
TEST_F(Transform, SkippedStagesWriteNothing) {
  ObjectModel m = Load({{40, 50, 60}, {0, 0, 0}}, {{0, 0, 0}});
  TransformObject32(90, 90, 90, m);
  const Triple before = View(m, 1);
  TransformObject32(90, 0, 0, m);   // writes y and z only
  EXPECT_EQ(View(m, 1)[0], before[0]);
  EXPECT_EQ(View(m, 1)[1], -60);
  EXPECT_EQ(View(m, 1)[2], 50);
  TransformObject16(0, 0, 0, m);
  EXPECT_EQ(View(m, 1), (Triple{before[0], -60, 50}));
}

// The offsets are added in 16 bits, and elements up to VertexCount + 3 are
// turned: with no vertices at all, three points at the offset.
TEST_F(Transform, OffsetsAndTheThreeZeroElements) {
  ObjectModel m = Load({}, {});
  EXPECT_EQ(m.VertexCount, 0);
  m.OffsetX = 30;
  m.OffsetZ = 32767;
  std::memset(m.ViewVertices + 4 + 6 * 3, 0x77, 6);   // element 4 is not visited
  TransformObject32(90, 0, 0, m);
  for (int a = 1; a <= 3; ++a) EXPECT_EQ(View(m, a), (Triple{0, -32767, 0})) << a;
  EXPECT_EQ(View(m, 4), (Triple{0x7777, 0x7777, 0x7777}));
  // In 16 bits 32767 * 256 is -256: y' = (0 - -256) / 256.
  TransformObject16(90, 0, 0, m);
  for (int a = 1; a <= 3; ++a) EXPECT_EQ(View(m, a), (Triple{0, 1, 0})) << a;
  m.OffsetX = 1;
  m.OffsetZ = 0;
  m.OffsetY = 32767;
  SetElement(m.ModelVertices, 1, 1, 1);   // 32767 + 1 wraps to -32768
  TransformObject32(360, 0, 0, m);
  EXPECT_EQ(View(m, 1)[1], -32768);
}

// Corners copy the turned vertex their word names: word v is element v + 1,
// words VertexCount .. VertexCount + 2 the zero elements.
TEST_F(Transform, GatherFacesCopiesTheNamedVertices) {
  ObjectModel m = Load({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {0, 0, 0}}, {{2, 0, 1}, {3, 5, 6}, {2, 0, 0}});
  ASSERT_EQ(m.VertexCount, 4);
  SetCorner(m.FaceCorners, 4, 1, 0, 99);   // past FaceCount: not filled
  TransformObject32(360, 360, 360, m);
  GatherFaces(m);
  EXPECT_EQ(CornerOf(m, 1, 1), (Triple{7, 8, 9}));
  EXPECT_EQ(CornerOf(m, 1, 2), (Triple{1, 2, 3}));
  EXPECT_EQ(CornerOf(m, 1, 3), (Triple{4, 5, 6}));
  EXPECT_EQ(CornerOf(m, 2, 1), (Triple{0, 0, 0})) << "the last vertex has x from the file, y = z = 0";
  EXPECT_EQ(CornerOf(m, 2, 2), (Triple{0, 0, 0}));
  EXPECT_EQ(CornerOf(m, 3, 1), (Triple{7, 8, 9}));
  EXPECT_EQ(CornerOf(m, 3, 2), (Triple{1, 2, 3}));
  EXPECT_EQ(Corner(m.FaceCorners, 4, 1, 0), 99);
  // The last vertex keeps only its x from the file, and the last face only
  // its first corner: the other two name vertex 0, whatever the file says.
  ObjectModel n = Load({{1, 2, 3}, {11, 12, 13}}, {{1, 1, 1}});
  TransformObject32(360, 360, 360, n);
  GatherFaces(n);
  EXPECT_EQ(CornerOf(n, 1, 1), (Triple{11, 0, 0}));
  EXPECT_EQ(CornerOf(n, 1, 2), (Triple{1, 2, 3}));
  EXPECT_EQ(CornerOf(n, 1, 3), (Triple{1, 2, 3}));
}

// With the camera at -950, (10, -20, 50) lands at (160 + 2560 / 1000,
// 100 - 5120 / 1000) = (162, 95); a face's colour is the sum of its depths
// over 9, plus 100; x = 200 is taken as -56 (51200 wraps to -14336).
TEST_F(Transform, OverPictureProjectionAndFlatColour) {
  ObjectModel m = Load({}, {});
  over_picture::CentreX = 160;
  over_picture::CentreY = 100;
  over_picture::CameraZ = -950;
  struct Case {
    Triple a, b, c;
    int16_t x1, y1, x2, y2, x3, y3, colour;
  };
  const Case cases[] = {
      {{10, -20, 50}, {60, -20, 50}, {10, 30, 50}, 162, 95, 175, 95, 162, 107, 116},
      {{10, -20, 10}, {60, -20, 20}, {10, 30, 30}, 162, 95, 175, 95, 162, 107, 106},
      {{10, -20, -10}, {60, -20, -20}, {10, 30, -30}, 162, 95, 176, 95, 162, 108, 94},
      {{200, 0, 50}, {-40, 90, 50}, {100, 100, 50}, 146, 100, 150, 123, 185, 125, 116},
  };
  for (const Case& c : cases) {
    const auto want = PageAfter([&] { FillTriangleAdditive(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.colour, c.colour,
                                                           c.colour, PageA); });
    SetRecord(m, 1, c.a, c.b, c.c);
    m.FaceCount = 1;
    const auto got = PageAfter([&] { DrawObjectOverPicture(true, m); });
    EXPECT_EQ(Difference(got, want), "") << c.x1 << "," << c.y1;
    m.FaceCount = 0;
  }
  // A corner nearer than the camera + 2 is moved onto that plane, in the record.
  SetRecord(m, 1, {0, 0, -949}, {5, 0, -948}, {0, 5, -947});
  m.FaceCount = 1;
  DrawObjectOverPicture(true, m);
  EXPECT_EQ(Corner(m.FaceCorners, 1, 1, 2), -948);
  EXPECT_EQ(Corner(m.FaceCorners, 1, 2, 2), -948);
  EXPECT_EQ(Corner(m.FaceCorners, 1, 3, 2), -947);
}

TEST_F(Transform, OverPictureWithoutDrawingRestoresPageAFromPageC) {
  ObjectModel m = Load({}, {});
  Pattern(PageC);
  DrawObjectOverPicture(false, m);
  EXPECT_EQ(std::memcmp(PageA.base, PageC.base, 64000), 0);
  EXPECT_EQ(PageA[64000], PageB[0]) << "the margin is PageB's own";
}

// The parade: the near plane at the camera + 20, x * 256 exact over the
// depth, colour 107 + z / 7 at each corner.
TEST_F(Transform, ShadedProjectionClampAndCornerColours) {
  ObjectModel m = Load({}, {});
  parade::CentreX = 160;
  parade::CentreY = 100;
  parade::CameraZ = -400;
  struct Case {
    Triple a, b, c;
    int16_t x1, y1, x2, y2, x3, y3, c1, c2, c3;
  };
  const Case cases[] = {
      // Depths 400, 106, 553: z = 0 gives 107, -294 gives 65, 153 gives 128.
      {{30, 30, 0}, {3, -3, -294}, {-90, 45, 153}, 179, 119, 167, 93, 119, 120, 107, 65, 128},
      // z = -6 gives 107: the division truncates.
      {{10, 10, -6}, {40, 10, -6}, {10, 60, -6}, 166, 106, 185, 106, 166, 138, 107, 107, 107},
      // -381 is nearer than -380: moved back onto it, depth 20, magnified 12.8 times.
      {{10, 10, -381}, {30, 10, -380}, {10, 20, -379}, 288, 228, 544, 228, 281, 343, 53, 53, 53},
      // Coordinates past 2559 keep the low 16 bits of their quotient: 33280 is -32256.
      {{2600, 0, -380}, {0, 10, -380}, {0, -10, -380}, -32096, 100, 160, 228, 160, -28, 53, 53, 53},
  };
  for (const Case& c : cases) {
    const auto want = PageAfter([&] { FillTriangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.c1, c.c2, c.c3); });
    SetRecord(m, 1, c.a, c.b, c.c);
    m.FaceCount = 1;
    const auto got = PageAfter([&] { DrawObjectShaded(true, m); });
    EXPECT_EQ(Difference(got, want), "") << c.x1 << "," << c.y1;
    const auto erase = PageAfter([&] { DrawObjectShaded(false, m); });
    const auto zero = PageAfter([&] { FillTriangle(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, 0, 0, 0); });
    EXPECT_EQ(Difference(erase, zero), "");
  }
  SetRecord(m, 1, {0, 0, -380}, {0, 0, -381}, {0, 0, -379});
  DrawObjectShaded(true, m);
  EXPECT_EQ(Corner(m.FaceCorners, 1, 1, 2), -380) << "on the plane: unchanged";
  EXPECT_EQ(Corner(m.FaceCorners, 1, 2, 2), -380) << "moved back, in the record";
  EXPECT_EQ(Corner(m.FaceCorners, 1, 3, 2), -379);
}

// No faces: nothing drawn, but records 1 to 3 are visited and their depth
// raised to the near plane.
TEST_F(Transform, NoFacesDrawNothingButVisitThreeRecords) {
  ObjectModel m = Load({{5, 5, 5}, {0, 0, 0}}, {});
  ASSERT_EQ(m.FaceCount, 0);
  parade::CentreX = 160;
  parade::CentreY = 100;
  parade::CameraZ = 20;
  TransformObject32(1, 1, 1, m);
  GatherFaces(m);
  const auto page = PageAfter([&] { DrawObjectShaded(true, m); });
  for (uint32_t i = 0; i < machine::WindowSize; ++i) ASSERT_EQ(page[i], Blank) << i;
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(Corner(m.FaceCorners, r, 2, 2), 40) << r;
  EXPECT_EQ(Corner(m.FaceCorners, 4, 2, 2), 0);
}
