#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "gfx/trig.h"
#include "scenes/cube.h"
#include "tests/scenes/scene_fixture.h"

std::ostream& operator<<(std::ostream& o, const Vertex& v) {
  return o << "(" << v.X << ", " << v.Y << ", " << v.Z << ")";
}

namespace {

FaceList Collapsed(Vertex v) {
  FaceList faces;
  for (Face& f : faces) f = {v, v, v, v};
  return faces;
}

}  // namespace

TEST(Cube, ModelIsTheCubeOfHalfSize50) {
  std::set<std::tuple<int, int, int>> corners;
  for (const Face& f : CubeModel)
    for (const Vertex& v : f) {
      EXPECT_EQ(std::abs(v.X) + std::abs(v.Y) + std::abs(v.Z), 150) << v;
      corners.insert({v.X, v.Y, v.Z});
    }
  EXPECT_EQ(corners.size(), 8u);
  EXPECT_EQ(CubeModel[4][0], (Vertex{50, -50, 50}));
  EXPECT_EQ(CubeModel[5][2], (Vertex{-50, 50, -50}));
}

TEST(Cube, RotationKeepsProductsAndSumsTo16BitsAndRoundsDown) {
  BuildTrigTable();
  struct Case {
    const char* what;
    Vertex from;
    int16_t a1, a2, a3;
    Vertex to;
  };
  const Case cases[] = {
      {"360 everywhere is no turn", {50, -50, 50}, 360, 360, 360, {50, -50, 50}},
      {"about X", {10, 20, 30}, 90, 360, 360, {10, -30, 20}},
      {"about Z", {10, 20, 30}, 360, 90, 360, {-20, 10, 30}},
      {"about Y, after Z", {10, 20, 30}, 360, 360, 90, {-30, 20, 10}},
      {"180 three times turns the cube onto itself", {-50, 50, -50}, 180, 180, 180, {-50, 50, -50}},
      // Y1 = (-50·222 - 50·128) >> 8 = -17500 >> 8 = -69, Z1 = 4700 >> 8 = 18.
      {"30 about X", {-50, -50, 50}, 30, 360, 360, {-50, -69, 18}},
      // -181 >> 8 is -1, not 0.
      {"shifts round towards minus infinity", {0, -1, 0}, 45, 360, 360, {0, -1, -1}},
      // 200·(-256) = -51200 keeps its low 16 bits, 14336, which is 56.
      {"a product wraps in 16 bits", {0, 200, 0}, 180, 360, 360, {0, 56, 0}},
  };
  for (const Case& c : cases) {
    WorkFaces = {};
    WorkFaces[0][0] = c.from;
    FaceList out = Collapsed({7, 7, 7});
    RotateFaces(c.a1, c.a2, c.a3, 0, out);
    EXPECT_EQ(out[0][0], c.to) << c.what;
    EXPECT_EQ(out[0][1], (Vertex{0, 0, 0})) << c.what;
    EXPECT_EQ(out[1][0], (Vertex{7, 7, 7})) << c.what << ": faces after the last one are left alone";
  }
}

TEST_F(Scenes, ProjectionTruncatesAndKeepsProductsTo16Bits) {
  CubeCentreX = 85;
  CubeCentreY = 40;
  CubeDepth = -300;
  struct Case {
    const char* what;
    Vertex v;
    int16_t centreX;
    Offsets written;
  };
  const Case cases[] = {
      // -12800 / 350 = -36.6 and -6400 / 350 = -18.3 truncate to -36 and -18.
      {"near corner", {-50, -50, 50}, 85, {At(49, 22)}},
      {"far corner", {50, 50, -50}, 85, {At(136, 65)}},
      // 200·256 is -14336 in 16 bits, and -14336 / 350 = -40.
      {"X·256 wraps", {200, 0, 50}, 85, {At(45, 40)}},
      {"the erase cube's zeros, first frame", {0, 0, 0}, -64, {}},
      {"the zeros with the cube in place", {0, 0, 0}, 85, {At(85, 40)}},
  };
  for (const Case& c : cases) {
    Clear(PageC);
    CubeCentreX = c.centreX;
    DrawFaces(5, 1, Collapsed(c.v));
    EXPECT_EQ(Written(PageC), c.written) << c.what;
    for (uint16_t at : c.written) EXPECT_EQ(PageC[at], 1) << c.what;
  }
}

TEST_F(Scenes, FacesAreOutlinedPlainlyInColour1AndAddedOtherwise) {
  CubeCentreX = 85;
  CubeCentreY = 40;
  CubeDepth = -300;
  // The back face: corners (34, 15), (34, 65), (136, 65), (136, 15).
  FaceList faces{};
  faces[0] = CubeModel[1];
  Offsets outline;
  for (int x = 34; x <= 136; ++x) outline.insert({At(x, 15), At(x, 65)});
  for (int y = 15; y <= 65; ++y) outline.insert({At(34, y), At(136, y)});

  Clear(PageC);
  DrawFaces(0, 1, faces);
  EXPECT_EQ(Written(PageC), outline);
  for (uint16_t at : outline) ASSERT_EQ(PageC[at], 1);

  DrawFaces(0, 11, faces);
  for (uint16_t at : outline) ASSERT_EQ(PageC[at], 12) << "each point once, corners too";

  // Six faces collapsed on one point: 24 one-point lines of +11 run past 255
  // on the last one.
  Clear(PageC);
  PageC[At(85, 40)] = 1;
  DrawFaces(5, 11, Collapsed({0, 0, 0}));
  EXPECT_EQ(PageC[At(85, 40)], 20);
  EXPECT_EQ(Written(PageC), Offsets{At(85, 40)});
}
