// A polygon object under construction: integer vertices and triangles whose
// order is the order they are drawn in (there is no depth sorting).
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace objects {

struct Vec3 {
  double x, y, z;
};

struct Point2 {
  double x, y;
};

class Mesh {
 public:
  // Rounds to whole units; equal points share one vertex.
  int Vertex(Vec3 v);
  // Triangles that would repeat a vertex are left out.
  void Triangle(int a, int b, int c);
  void Quad(int a, int b, int c, int d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  const std::vector<std::array<int16_t, 3>>& Vertices() const { return vertices_; }
  const std::vector<std::array<uint16_t, 3>>& Faces() const { return faces_; }

 private:
  std::vector<std::array<int16_t, 3>> vertices_;
  std::vector<std::array<uint16_t, 3>> faces_;
  std::map<std::array<int16_t, 3>, int> index_;
};

// Where a point of a flat design lands in space: design x, y and a depth.
using Placement = std::function<Vec3(double x, double y, double z)>;

// A simple polygon (no crossing edges, either winding) cut into triangles.
std::vector<std::array<int, 3>> Triangulate(const std::vector<Point2>& outline);

// A flat polygon at depth z.
void FlatPolygon(Mesh& m, const std::vector<Point2>& outline, double z, const Placement& place);

// A polygon given thickness: the far face, the rim, then the near face, so
// that it reads right from the front (depth grows away from the eye) and,
// being thin, nearly right from behind.
void Slab(Mesh& m, const std::vector<Point2>& outline, double thickness, const Placement& place);

// Letters built from a grid of cells ('#' filled): each glyph row of equal
// length; cells of size `cell`, centred on the origin, given thickness. The
// far faces, the walls and the near faces are each merged into as few
// rectangles as the grid allows.
void GridSlab(Mesh& m, const std::vector<std::string>& rows, double cell, double thickness, const Placement& place);

// The rows of text set in the grid letters of the objects, one cell between
// letters.
std::vector<std::string> GridText(const std::string& text);

// Largest distance of a vertex from the origin, the radius the object spins in.
double Radius(const Mesh& m);

}  // namespace objects
