// The generated object files, read the way the intro's reader reads them,
// and the writer and shape helpers that make them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/assets/asset_files.h"
#include "tools/objects/mesh.h"
#include "tools/objects/object_file.h"

namespace {

struct V3 {
  int x, y, z;
};

// Counts at 21 and 23; element a (from 1) at byte 6a - 2 of its block;
// words beyond a block read as 0.
struct Read {
  int vertexCount = 0, faceCount = 0;
  size_t length = 0;
  std::vector<V3> vertices;                // elements 1..vertexCount + 3
  std::vector<std::array<int, 3>> faces;   // elements 1..faceCount
};

Read ReadObject(const std::vector<uint8_t>& b) {
  Read r;
  r.length = b.size();
  if (b.size() < 25) return r;
  r.vertexCount = Word(b, 21);
  r.faceCount = Word(b, 23);
  if (r.vertexCount < 0 || r.faceCount < 0 || b.size() < size_t(25 + 6 * (r.vertexCount + r.faceCount))) return r;
  auto element = [&](size_t block, size_t blockLength, int a, int c) {
    const size_t at = size_t(6 * a - 2 + 2 * c);
    return at + 2 <= blockLength ? Word(b, block + at) : 0;
  };
  const size_t vb = 25, vl = 6 * size_t(r.vertexCount), fb = vb + vl, fl = 6 * size_t(r.faceCount);
  for (int a = 1; a <= r.vertexCount + 3; ++a)
    r.vertices.push_back({element(vb, vl, a, 0), element(vb, vl, a, 1), element(vb, vl, a, 2)});
  for (int f = 1; f <= r.faceCount; ++f) r.faces.push_back({element(fb, fl, f, 0), element(fb, fl, f, 1), element(fb, fl, f, 2)});
  return r;
}

Read ReadFile(const std::string& name) { return ReadObject(ReadBytes(std::string(OBJECT_DIR) + "/" + name)); }

const char* const Files[] = {"Pros3.Jaf", "4.Jaf", "1.Jaf", "2.Jaf", "5.Jaf"};

// The largest length of sqrt(cos^2 + sin^2) in the scenes' 8.8 trig table.
double TableNorm() {
  double n = 0;
  for (int d = 0; d <= 360; ++d) {
    const double c = std::round(256 * std::cos(d * std::numbers::pi / 180));
    const double s = std::round(256 * std::sin(d * std::numbers::pi / 180));
    n = std::max(n, std::hypot(c, s));
  }
  return n;
}

double Radius(const Read& r) {
  double radius = 0;
  for (const V3& v : r.vertices) radius = std::max(radius, std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z));
  return radius;
}

// A stage turns two coordinates by the table's 8.8 cosine and sine and
// divides by 256 rounding down: the length grows by at most the table's
// norm over 256, plus the two roundings. Returns the bound after the three
// stages, and the largest sum or difference any stage forms.
std::pair<double, double> RotationBounds(double radius) {
  const double n = TableNorm();
  double largestSum = 0;
  for (int stage = 0; stage < 3; ++stage) {
    largestSum = std::max(largestSum, radius * n);
    radius = radius * n / 256 + std::sqrt(2.0);
  }
  return {radius, largestSum};
}

int16_t Cos(int d) { return int16_t(std::lround(256 * std::cos(d * std::numbers::pi / 180))); }
int16_t Sin(int d) { return int16_t(std::lround(256 * std::sin(d * std::numbers::pi / 180))); }

// The title scene's rotation, with products, sums and differences in 16 bits.
V3 Rotate16(V3 v, int a, int b, int c) {
  auto turn = [](int p, int cs, int q, int sn) { return int(int16_t(int16_t(uint16_t(p * cs - q * sn)) >> 8)); };
  int x = v.x, y = v.y, z = v.z;
  V3 out = v;
  if (a) {
    const int ny = turn(y, Cos(a), z, Sin(a)), nz = turn(z, Cos(a), -y, Sin(a));
    out.y = y = ny, out.z = z = nz;
  }
  if (b) {
    const int nx = turn(x, Cos(b), y, Sin(b)), ny = turn(y, Cos(b), -x, Sin(b));
    out.x = x = nx, out.y = ny;
  }
  if (c) {
    const int nx = turn(x, Cos(c), z, Sin(c)), nz = turn(z, Cos(c), -x, Sin(c));
    out.x = nx, out.z = nz;
  }
  return out;
}

}  // namespace

TEST(ObjectFiles, CountsLengthsAndCornersAreWithinTheReadersLimits) {
  for (const char* name : Files) {
    const Read r = ReadFile(name);
    ASSERT_GE(r.length, 25u) << name;
    EXPECT_GE(r.vertexCount, 3) << name;
    EXPECT_LE(r.vertexCount, 3626) << name;
    EXPECT_GE(r.faceCount, 1) << name;
    EXPECT_LE(r.faceCount, 996) << name;
    ASSERT_GE(r.length, size_t(25 + 6 * (r.vertexCount + r.faceCount))) << name << " is shorter than its blocks";
    for (const auto& f : r.faces)
      for (int c : f) ASSERT_TRUE(c >= 0 && c <= r.vertexCount + 2) << name << " corner " << c;
  }
}

// The reader takes the last vertex's y and z and the last face's corners 2
// and 3 as 0. The files mean exactly that: the bytes where those words
// would be stored are 0 too, and the last face, all of whose corners come
// out as vertex 0, covers nothing.
TEST(ObjectFiles, ClosingVertexAndFaceReadAsTheyAreStored) {
  for (const char* name : Files) {
    const auto bytes = ReadBytes(std::string(OBJECT_DIR) + "/" + name);
    const Read r = ReadObject(bytes);
    ASSERT_GT(r.faceCount, 0) << name;
    const size_t lastY = 23 + 6 * size_t(r.vertexCount) + 2;
    for (size_t i = lastY; i < lastY + 4; ++i) EXPECT_EQ(bytes[i], 0) << name << " byte " << i;
    const auto& last = r.faces.back();
    EXPECT_EQ(last[0], last[1]) << name;
    EXPECT_EQ(last[1], last[2]) << name;
    const size_t stored = 23 + 6 * size_t(r.vertexCount) + 6 * size_t(r.faceCount);
    ASSERT_GE(bytes.size(), stored + 6) << name;
    for (size_t i = stored + 2; i < stored + 6; ++i) EXPECT_EQ(bytes[i], 0) << name << " byte " << i;
  }
}

// The title turns with 16-bit products: while every sum stays within 16 bits
// and its length within 127, its turned coordinates stay within -127..127
// for any angles. Nearest to the eye (depth -150) it must also stay within
// the screen's columns, or its faces are painted instead of added.
TEST(ObjectFiles, TitleTurnsWithoutWrappingAndStaysOnTheScreen) {
  const Read title = ReadFile("Pros3.Jaf");
  ASSERT_GT(title.vertexCount, 0);
  const auto [radius, largestSum] = RotationBounds(Radius(title));
  EXPECT_LT(largestSum, 32768.0);
  EXPECT_LT(radius, 128.0);
  // The widest a point at that distance can project from the centre.
  const double reach = 256 * radius / std::sqrt(150.0 * 150 - radius * radius);
  EXPECT_LT(reach + 1, 160.0);

  // The same, point by point, at a spread of the angles the scene reaches
  // (A and C odd, B any).
  for (int a = 1; a < 360; a += 14)
    for (int b = 0; b < 360; b += 11)
      for (int c = 1; c < 360; c += 26)
        for (const V3& v : title.vertices) {
          const V3 t = Rotate16(v, a, b, c);
          ASSERT_LE(std::max({std::abs(t.x), std::abs(t.y), std::abs(t.z)}), 127) << a << " " << b << " " << c;
          const int column = int16_t(t.x * 256) / (std::max(t.z, -148) + 150) + 160;
          ASSERT_TRUE(column >= 0 && column <= 319) << a << " " << b << " " << c;
        }
}

// The parade turns with exact products; its projection needs coordinates
// within 2559, and its shade colour 107 + z / 7 stays within the ramp's
// entries 65..128 for z within -294..153.
TEST(ObjectFiles, ParadeObjectsKeepTheirShadesInTheRamp) {
  for (const char* name : {"4.Jaf", "1.Jaf", "2.Jaf", "5.Jaf"}) {
    const Read r = ReadFile(name);
    ASSERT_GT(r.vertexCount, 0) << name;
    const double radius = RotationBounds(Radius(r)).first;
    EXPECT_LE(radius, 153.0) << name;
    EXPECT_GT(Radius(r), 100.0) << name << " would be too small to see";
  }
}

TEST(ObjectFileWriter, StoresEveryElementWhereTheReaderLooks) {
  objects::Mesh m;
  const int a = m.Vertex({10, -20, 30}), b = m.Vertex({-40, 50, -60}), c = m.Vertex({70, 80, -90});
  m.Triangle(a, b, c);
  m.Triangle(a, a, b);   // repeats a vertex: left out
  const auto bytes = objects::ObjectFileBytes(m);
  EXPECT_EQ(bytes.size(), 29u + 6 * 4 + 6 * 2);
  const Read r = ReadObject(bytes);
  EXPECT_EQ(r.vertexCount, 4);
  EXPECT_EQ(r.faceCount, 2);
  const V3 want[] = {{10, -20, 30}, {-40, 50, -60}, {70, 80, -90}, {0, 0, 0}, {0, 0, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r.vertices[i].x, want[i].x) << i;
    EXPECT_EQ(r.vertices[i].y, want[i].y) << i;
    EXPECT_EQ(r.vertices[i].z, want[i].z) << i;
  }
  EXPECT_EQ(r.faces[0], (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(r.faces[1], (std::array<int, 3>{0, 0, 0}));
}

TEST(ObjectFileWriter, RefusesObjectsPastTheLimits) {
  objects::Mesh m;
  for (int i = 0; i < 1000; ++i) m.Triangle(m.Vertex({double(i), 0, 0}), m.Vertex({double(i), 1, 0}), m.Vertex({double(i), 2, 0}));
  EXPECT_THROW(objects::ObjectFileBytes(m), std::runtime_error);
}

TEST(Shapes, TriangulationCoversAnOutlineExactly) {
  // An L, a notched square and a star, in both windings.
  const std::vector<std::vector<objects::Point2>> outlines = {
      {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}},
      {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {1.5, 1}, {1, 3}, {0, 3}},
      {{0, -5}, {1, -1}, {5, 0}, {1, 1}, {0, 5}, {-1, 1}, {-5, 0}, {-1, -1}},
  };
  for (auto outline : outlines)
    for (int winding = 0; winding < 2; ++winding) {
      if (winding) std::reverse(outline.begin(), outline.end());
      double area = 0;
      for (size_t i = 0; i < outline.size(); ++i) {
        const auto p = outline[i], q = outline[(i + 1) % outline.size()];
        area += (p.x * q.y - q.x * p.y) / 2;
      }
      const auto triangles = objects::Triangulate(outline);
      EXPECT_EQ(triangles.size(), outline.size() - 2);
      double covered = 0;
      for (const auto& t : triangles) {
        const auto p = outline[t[0]], q = outline[t[1]], s = outline[t[2]];
        const double signedArea = ((q.x - p.x) * (s.y - p.y) - (s.x - p.x) * (q.y - p.y)) / 2;
        EXPECT_GT(signedArea, 0);
        covered += signedArea;
      }
      EXPECT_NEAR(covered, std::abs(area), 1e-9);
    }
}
