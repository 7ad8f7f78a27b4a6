#include "tools/objects/shapes.h"

#include <cmath>
#include <numbers>

namespace objects {

namespace {

constexpr double Pi = std::numbers::pi;

Vec3 AsIs(double x, double y, double z) { return {x, y, z}; }

std::vector<Point2> EllipseOutline(Point2 c, double rx, double ry, double angleDeg, int steps) {
  std::vector<Point2> out;
  const double a = angleDeg * Pi / 180;
  for (int i = 0; i < steps; ++i) {
    const double t = 2 * Pi * i / steps;
    const double u = rx * std::cos(t), v = ry * std::sin(t);
    out.push_back({c.x + u * std::cos(a) - v * std::sin(a), c.y + u * std::sin(a) + v * std::cos(a)});
  }
  return out;
}

std::vector<Point2> Mirrored(std::vector<Point2> outline) {
  for (Point2& p : outline) p.x = -p.x;
  return outline;
}

// A leaf from its base along direction angle (degrees, 0 = +x, -90 = up):
// widest a third of the way out, pointed at the tip.
std::vector<Point2> Leaf(Point2 base, double angleDeg, double length, double width) {
  const double a = angleDeg * Pi / 180;
  const Point2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
  std::vector<Point2> out{base};
  constexpr int Steps = 6;
  for (int side = 1; side >= -1; side -= 2)
    for (int i = 1; i < Steps; ++i) {
      const double t = side > 0 ? double(i) / Steps : double(Steps - i) / Steps;
      const double w = width / 2 * std::pow(std::sin(Pi * std::pow(t, 0.75)), 0.9) * side;
      out.push_back({base.x + d.x * length * t + n.x * w, base.y + d.y * length * t + n.y * w});
      if (side > 0 && i == Steps - 1) out.push_back({base.x + d.x * length, base.y + d.y * length});
    }
  return out;
}

std::vector<Point2> Star(Point2 c, double outer, double inner, int points) {
  std::vector<Point2> out;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = -Pi / 2 + Pi * i / points;
    const double r = i % 2 ? inner : outer;
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

}  // namespace

Mesh TitleWord() {
  std::vector<std::string> rows;
  const auto day = GridText("DAY"), brk = GridText("BREAK");
  const size_t pad = (brk[0].size() - day[0].size()) / 2;
  for (const auto& r : day) {
    std::string row(pad, '.');
    row.append(r).append(brk[0].size() - r.size() - pad, '.');
    rows.push_back(row);
  }
  rows.insert(rows.end(), 2, std::string(brk[0].size(), '.'));
  rows.insert(rows.end(), brk.begin(), brk.end());
  Mesh m;
  GridSlab(m, rows, 4.4, 12, AsIs);
  return m;
}

Mesh FernFrond() {
  // The frond arches towards the eye (smaller depth is nearer) and its stem
  // bends a little to one side.
  auto arch = [](double x, double y, double z) { return Vec3{x, y, z - 26 * (1 - (y / 140) * (y / 140))}; };
  auto stemX = [](double y) { return 16 * std::sin(y / 80); };
  Mesh m;
  constexpr int Pairs = 11;
  for (int k = 0; k < Pairs; ++k) {
    const double s = (k + 0.5) / Pairs;   // 0 at the base, 1 at the tip
    const double y = 128 - 252 * s;
    const double length = 112 * std::sin(Pi * (0.12 + 0.84 * s)) * (1 - 0.4 * s);
    const Point2 base{stemX(y), y};
    for (int side = -1; side <= 1; side += 2) {
      // Leaflets sweep towards the tip and stay inside the spin radius.
      double l = length;
      const double angle = side > 0 ? -24 : -156;
      auto tip = [&](double len) {
        return std::hypot(base.x + len * std::cos(angle * Pi / 180), base.y + len * std::sin(angle * Pi / 180));
      };
      while (tip(l) > 138) l -= 1;
      FlatPolygon(m, Leaf(base, angle, l, l * 0.2 + 4), 0, arch);
    }
  }
  // The stem, drawn over the bases of the leaflets.
  std::vector<Point2> stem;
  for (int i = 0; i <= 10; ++i) {
    const double y = 140 - 270 * i / 10.0;
    stem.push_back({stemX(y) + 4.5 - 3 * i / 10.0, y});
  }
  for (int i = 10; i >= 0; --i) {
    const double y = 140 - 270 * i / 10.0;
    stem.push_back({stemX(y) - 4.5 + 3 * i / 10.0, y});
  }
  FlatPolygon(m, stem, -1, arch);
  return m;
}

Mesh Moth() {
  // The wings rise away from the eye on both sides of the body.
  auto raised = [](double x, double y, double z) { return Vec3{x, y, z + std::abs(x) * 0.22}; };
  Mesh m;
  const auto hind = EllipseOutline({50, 36}, 48, 25, 28, 20);
  const auto fore = EllipseOutline({64, -10}, 76, 30, -20, 24);
  FlatPolygon(m, hind, 0, raised);
  FlatPolygon(m, Mirrored(hind), 0, raised);
  FlatPolygon(m, fore, 0, raised);
  FlatPolygon(m, Mirrored(fore), 0, raised);
  // Body and head in front of the wings, then the antennae.
  Slab(m, EllipseOutline({0, 18}, 11, 46, 0, 14), 14, [](double x, double y, double z) { return Vec3{x, y, z - 8}; });
  Slab(m, EllipseOutline({0, -34}, 10, 10, 0, 10), 12, [](double x, double y, double z) { return Vec3{x, y, z - 8}; });
  for (int side = -1; side <= 1; side += 2) {
    std::vector<Point2> antenna;
    for (int i = 0; i <= 6; ++i) {
      const double t = i / 6.0;
      antenna.push_back({side * (4 + 38 * t), -42 - 44 * std::sin(t * Pi / 2) + 3 * t});
    }
    for (int i = 6; i >= 0; --i) {
      const double t = i / 6.0;
      antenna.push_back({side * (4 + 38 * t), -42 - 44 * std::sin(t * Pi / 2) + 3 * t + 5 - 3 * t});
    }
    FlatPolygon(m, antenna, -6, AsIs);
  }
  return m;
}

Mesh CrescentMoon() {
  // The crescent is the outer disc less an inner one moved to the right; its
  // outline runs round the outer circle's left side from horn to horn and
  // back along the inner circle.
  constexpr double R = 136, r = 112, cx = 58, cy = -10;
  // The horns: where the two circles meet.
  const double d = std::hypot(cx, cy);
  const double a = (R * R - r * r + d * d) / (2 * d), h = std::sqrt(R * R - a * a);
  const double base = std::atan2(cy, cx), spread = std::atan2(h, a);
  const double innerSpread = std::atan2(h, a - d);
  std::vector<Point2> outline;
  constexpr int Steps = 26;
  for (int i = 0; i <= Steps; ++i) {
    const double t = base + spread + (2 * Pi - 2 * spread) * i / Steps;
    outline.push_back({R * std::cos(t), R * std::sin(t)});
  }
  for (int i = Steps - 1; i >= 1; --i) {
    const double t = base + innerSpread + (2 * Pi - 2 * innerSpread) * i / Steps;
    outline.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  Mesh m;
  Slab(m, Star({66, -6}, 34, 14, 5), 12, AsIs);
  Slab(m, outline, 20, AsIs);
  return m;
}

Mesh TheEnd() {
  auto rows = GridText("THE");
  rows.insert(rows.end(), 2, std::string(rows[0].size(), '.'));
  const auto end = GridText("END");
  rows.insert(rows.end(), end.begin(), end.end());
  Mesh m;
  GridSlab(m, rows, 11.5, 14, AsIs);
  return m;
}

const std::vector<Design>& Designs() {
  static const std::vector<Design> designs = {
      {"Pros3.Jaf", TitleWord, TitleRadius}, {"4.Jaf", FernFrond, ParadeRadius}, {"1.Jaf", Moth, ParadeRadius},
      {"2.Jaf", CrescentMoon, ParadeRadius}, {"5.Jaf", TheEnd, ParadeRadius},
  };
  return designs;
}

}  // namespace objects
