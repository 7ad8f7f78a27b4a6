// Small drawing aids for the pictures: a repeatable random source, value
// noise, ordered dithering and shapes given as point tests.
#pragma once
#include <cstdint>
#include <vector>

namespace pictures {

// The same numbers on every machine and compiler, unlike <random>'s
// distributions.
class Random {
 public:
  explicit Random(uint32_t seed) : state_(seed ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return n > 0 ? int(Next() % uint32_t(n)) : 0; }
  double Unit() { return (Next() >> 8) / double(1 << 24); }

 private:
  uint32_t state_;
};

// Smooth noise in 0..1 on a lattice of the given cell size, and the sum of
// several octaves of it (each half the size and half the weight).
double ValueNoise(double x, double y, uint32_t seed);
double Fractal(double x, double y, int octaves, uint32_t seed);

// 0..1 threshold of a 4x4 ordered dither at pixel (x, y).
double DitherThreshold(int x, int y);

double SmoothStep(double edge0, double edge1, double v);

struct Point {
  double x, y;
};

// Distance from p to the segment a-b.
double SegmentDistance(Point p, Point a, Point b);

// A pen drawing: polylines stroked with a round pen.
struct Strokes {
  std::vector<std::vector<Point>> lines;
  void Line(std::initializer_list<Point> points) { lines.emplace_back(points); }
  // An elliptic arc from angle a0 to a1 (degrees, 0 = +x, 90 = +y, i.e. down).
  void Arc(Point centre, double rx, double ry, double a0, double a1);
  bool Covers(Point p, double radius) const;
};

// Inside the ellipse with centre c and radii rx, ry, turned by angle degrees.
bool InEllipse(Point p, Point c, double rx, double ry, double angle = 0);

}  // namespace pictures
