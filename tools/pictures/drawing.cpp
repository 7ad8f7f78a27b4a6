#include "tools/pictures/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pictures {

namespace {

double Lattice(int64_t x, int64_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0xFFFFFF);
}

double Fade(double t) { return t * t * (3 - 2 * t); }

}  // namespace

double ValueNoise(double x, double y, uint32_t seed) {
  const double fx = std::floor(x), fy = std::floor(y);
  const int64_t ix = int64_t(fx), iy = int64_t(fy);
  const double tx = Fade(x - fx), ty = Fade(y - fy);
  const double a = Lattice(ix, iy, seed), b = Lattice(ix + 1, iy, seed);
  const double c = Lattice(ix, iy + 1, seed), d = Lattice(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

double Fractal(double x, double y, int octaves, uint32_t seed) {
  double sum = 0, weight = 0.5, total = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += weight * ValueNoise(x, y, seed + uint32_t(o) * 101);
    total += weight;
    x *= 2;
    y *= 2;
    weight *= 0.5;
  }
  return sum / total;
}

double DitherThreshold(int x, int y) {
  static constexpr int Bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return (Bayer[y & 3][x & 3] + 0.5) / 16.0;
}

double SmoothStep(double edge0, double edge1, double v) {
  const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void Strokes::Arc(Point c, double rx, double ry, double a0, double a1) {
  std::vector<Point> line;
  const int steps = std::max(4, int(std::abs(a1 - a0) / 6));
  for (int i = 0; i <= steps; ++i) {
    const double a = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180;
    line.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  lines.push_back(std::move(line));
}

bool Strokes::Covers(Point p, double radius) const {
  for (const auto& line : lines) {
    if (line.size() == 1 && std::hypot(p.x - line[0].x, p.y - line[0].y) <= radius) return true;
    for (size_t i = 1; i < line.size(); ++i)
      if (SegmentDistance(p, line[i - 1], line[i]) <= radius) return true;
  }
  return false;
}

bool InEllipse(Point p, Point c, double rx, double ry, double angle) {
  const double a = angle * std::numbers::pi / 180;
  const double dx = p.x - c.x, dy = p.y - c.y;
  const double u = dx * std::cos(a) + dy * std::sin(a);
  const double v = -dx * std::sin(a) + dy * std::cos(a);
  return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1;
}

}  // namespace pictures
