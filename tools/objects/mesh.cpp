#include "tools/objects/mesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/lettering/tall_capitals.h"

namespace objects {

int Mesh::Vertex(Vec3 v) {
  const std::array<int16_t, 3> p{int16_t(std::lround(v.x)), int16_t(std::lround(v.y)), int16_t(std::lround(v.z))};
  const auto [it, added] = index_.try_emplace(p, int(vertices_.size()));
  if (added) vertices_.push_back(p);
  return it->second;
}

void Mesh::Triangle(int a, int b, int c) {
  if (a == b || b == c || a == c) return;
  faces_.push_back({uint16_t(a), uint16_t(b), uint16_t(c)});
}

namespace {

double Cross(Point2 o, Point2 a, Point2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool Inside(Point2 p, Point2 a, Point2 b, Point2 c) {
  return Cross(a, b, p) > 0 && Cross(b, c, p) > 0 && Cross(c, a, p) > 0;
}

}  // namespace

std::vector<std::array<int, 3>> Triangulate(const std::vector<Point2>& outline) {
  // Ear clipping on a counter-clockwise copy.
  std::vector<int> ring(outline.size());
  double area = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    ring[i] = int(i);
    const Point2 a = outline[i], b = outline[(i + 1) % outline.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(ring.begin(), ring.end());
  std::vector<std::array<int, 3>> triangles;
  while (ring.size() > 3) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size() && !clipped; ++i) {
      const int ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i], ic = ring[(i + 1) % ring.size()];
      const Point2 a = outline[ia], b = outline[ib], c = outline[ic];
      if (Cross(a, b, c) <= 0) continue;
      bool ear = true;
      for (int j : ring)
        if (j != ia && j != ib && j != ic && Inside(outline[j], a, b, c)) ear = false;
      if (!ear) continue;
      triangles.push_back({ia, ib, ic});
      ring.erase(ring.begin() + long(i));
      clipped = true;
    }
    if (!clipped) throw std::runtime_error("outline cannot be cut into triangles");
  }
  triangles.push_back({ring[0], ring[1], ring[2]});
  return triangles;
}

void FlatPolygon(Mesh& m, const std::vector<Point2>& outline, double z, const Placement& place) {
  std::vector<int> v;
  for (const Point2& p : outline) v.push_back(m.Vertex(place(p.x, p.y, z)));
  for (const auto& t : Triangulate(outline)) m.Triangle(v[t[0]], v[t[1]], v[t[2]]);
}

void Slab(Mesh& m, const std::vector<Point2>& outline, double thickness, const Placement& place) {
  const double h = thickness / 2;
  FlatPolygon(m, outline, h, place);
  for (size_t i = 0; i < outline.size(); ++i) {
    const Point2 a = outline[i], b = outline[(i + 1) % outline.size()];
    m.Quad(m.Vertex(place(a.x, a.y, h)), m.Vertex(place(b.x, b.y, h)), m.Vertex(place(b.x, b.y, -h)),
           m.Vertex(place(a.x, a.y, -h)));
  }
  FlatPolygon(m, outline, -h, place);
}

namespace {

struct Cells {
  std::vector<std::string> rows;
  int Width() const { return int(rows[0].size()); }
  int Height() const { return int(rows.size()); }
  bool At(int x, int y) const { return x >= 0 && y >= 0 && y < Height() && x < Width() && rows[y][x] == '#'; }
};

// The filled cells as rectangles [x0, x1) x [y0, y1): runs of a row, joined
// with equal runs of the rows below.
std::vector<std::array<int, 4>> Rectangles(const Cells& c) {
  std::vector<std::vector<bool>> used(c.Height(), std::vector<bool>(c.Width(), false));
  std::vector<std::array<int, 4>> out;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      if (!c.At(x, y) || used[y][x]) continue;
      int x1 = x;
      while (c.At(x1, y) && !used[y][x1]) ++x1;
      int y1 = y + 1;
      for (;; ++y1) {
        bool full = y1 < c.Height();
        for (int i = x; full && i < x1; ++i) full = c.At(i, y1) && !used[y1][i];
        if (!full) break;
      }
      for (int j = y; j < y1; ++j)
        for (int i = x; i < x1; ++i) used[j][i] = true;
      out.push_back({x, y, x1, y1});
    }
  return out;
}

}  // namespace

void GridSlab(Mesh& m, const std::vector<std::string>& rows, double cell, double thickness, const Placement& place) {
  const Cells c{rows};
  const double ox = -c.Width() * cell / 2, oy = -c.Height() * cell / 2, h = thickness / 2;
  auto v = [&](int gx, int gy, double z) { return m.Vertex(place(ox + gx * cell, oy + gy * cell, z)); };
  const auto rects = Rectangles(c);
  auto faces = [&](double z) {
    for (const auto& r : rects) m.Quad(v(r[0], r[1], z), v(r[2], r[1], z), v(r[2], r[3], z), v(r[0], r[3], z));
  };
  faces(h);
  // Walls along the edges between filled and empty cells, joined into runs.
  for (int y = 0; y <= c.Height(); ++y)
    for (int x = 0; x < c.Width();) {
      const bool edge = c.At(x, y - 1) != c.At(x, y);
      if (!edge) {
        ++x;
        continue;
      }
      const bool above = c.At(x, y - 1);
      int x1 = x;
      while (x1 < c.Width() && c.At(x1, y - 1) != c.At(x1, y) && c.At(x1, y - 1) == above) ++x1;
      m.Quad(v(x, y, h), v(x1, y, h), v(x1, y, -h), v(x, y, -h));
      x = x1;
    }
  for (int x = 0; x <= c.Width(); ++x)
    for (int y = 0; y < c.Height();) {
      const bool edge = c.At(x - 1, y) != c.At(x, y);
      if (!edge) {
        ++y;
        continue;
      }
      const bool left = c.At(x - 1, y);
      int y1 = y;
      while (y1 < c.Height() && c.At(x - 1, y1) != c.At(x, y1) && c.At(x - 1, y1) == left) ++y1;
      m.Quad(v(x, y, h), v(x, y1, h), v(x, y1, -h), v(x, y, -h));
      y = y1;
    }
  faces(-h);
}

std::vector<std::string> GridText(const std::string& text) {
  std::vector<std::string> rows(7);
  for (size_t i = 0; i < text.size(); ++i) {
    const lettering::Glyph* glyph = lettering::FindTallCapital(text[i]);
    if (!glyph) throw std::runtime_error(std::string("no grid letter '") + text[i] + "'");
    for (int r = 0; r < 7; ++r) {
      if (i) rows[r] += '.';
      rows[r] += glyph->rows[r];
    }
  }
  return rows;
}

double Radius(const Mesh& m) {
  double r = 0;
  for (const auto& v : m.Vertices()) r = std::max(r, std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]));
  return r;
}

}  // namespace objects
