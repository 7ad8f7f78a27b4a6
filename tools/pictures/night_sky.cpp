#include "tools/pictures/night_sky.h"

#include <algorithm>
#include <cmath>

#include "tools/pictures/drawing.h"

namespace pictures {

namespace {

// Brightness levels 1..4 are the colours 2, 4, 6, 8.
uint8_t Colour(int level) { return uint8_t(2 * std::clamp(level, 1, 4)); }

uint8_t Dithered(double level, int x, int y) {
  const double base = std::floor(level);
  return Colour(int(base) + (level - base > DitherThreshold(x, y) ? 1 : 0));
}

constexpr Point Moon{252, 141};
constexpr double MoonRadius = 17;

// Top edges of the two ridges.
double FarRidge(int x) { return 151 + 16 * (Fractal(x / 90.0, 3.5, 4, 21) - 0.5) - 6 * std::sin(x / 50.0); }
double NearRidge(int x) {
  return 176 + 22 * (Fractal(x / 70.0, 8.5, 4, 22) - 0.5) + 7 * std::cos(x / 37.0 + 1) + (x < 90 ? (90 - x) / 9.0 : 0);
}

// Clouds: a horizontally stretched noise, kept to three bands of the sky.
double CloudBands(double y) {
  const double high = std::exp(-std::pow((y - 24) / 9.0, 2)) * 0.8;
  const double middle = std::exp(-std::pow((y - 72) / 13.0, 2));
  const double low = std::exp(-std::pow((y - 122) / 10.0, 2)) * 0.9;
  return std::max({high, middle, low});
}

double CloudNoise(double x, double y) { return Fractal(x / 64.0, y / 15.0, 5, 7); }

double CloudDensity(double x, double y) {
  return SmoothStep(0.47, 0.64, CloudNoise(x, y) * (0.55 + 0.45 * CloudBands(y)) + 0.2 * CloudBands(y));
}

// The galaxy: a faint diagonal band across the upper sky.
double GalaxyBand(double x, double y) {
  const double d = (y - (12 + x * 0.22)) / 16.0;
  return std::exp(-d * d) * (0.6 + 0.4 * Fractal(x / 25.0, y / 25.0, 3, 31));
}

// A fixed random value per pixel, for the galaxy's dust of faint stars.
double Dust(int x, int y) {
  uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return (h & 0xFFFF) / 65536.0;
}

// The open sky: colour 2 above, 4 towards the horizon, a glow of 6 round
// the moon, with dithering only where one tone turns into the next, and only
// in the lower half: doubled rows would turn a dither into stripes.
double OpenSkyLevel(double x, double y) {
  double level = 1.0 + SmoothStep(100, 128, y);
  const double dm = std::hypot(x - Moon.x, (y - Moon.y) * 1.3) - MoonRadius;
  level += 1.1 * SmoothStep(46, 6, dm);
  return level;
}

uint8_t SkyColour(int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const double open = OpenSkyLevel(px, py);
  uint8_t sky = Dithered(open, x, y);
  // The galaxy is a dust of faint stars rather than a dither.
  if (sky == 2 && Dust(x, y) < 0.16 * GalaxyBand(px, py)) sky = 4;
  const double c = CloudDensity(px, py);
  if (c < 0.5) return sky;
  // Clouds are a tone away from the sky behind them: lighter against the
  // dark upper sky, darker against the brighter sky near the horizon; the
  // side that faces the moon catches its light.
  const double towardsMoon = std::atan2(Moon.y - py, Moon.x - px);
  const double lx = std::cos(towardsMoon) * 2.5, ly = std::sin(towardsMoon) * 2.5;
  const double light = (CloudNoise(px, py) - CloudNoise(px + lx, py + ly)) * 30;
  const double near = SmoothStep(260, 40, std::hypot(px - Moon.x, py - Moon.y));
  const bool lit = light < -0.15 + 0.3 * near;
  if (open < 1.5) return lit ? 6 : 4;
  return lit ? 6 : 2;
}

void DrawStars(Picture& p) {
  Random random(1999);
  for (int i = 0; i < 420; ++i) {
    const int x = random.Below(Width), y = random.Below(160);
    const bool inGalaxy = GalaxyBand(x, y) > random.Unit() * 1.4;
    if (!inGalaxy && random.Below(3) != 0) continue;
    if (CloudDensity(x + 0.5, y + 0.5) > 0.15 || y >= FarRidge(x) - 3) continue;
    if (std::hypot(x - Moon.x, y - Moon.y) < MoonRadius + 12) continue;
    const int kind = random.Below(40);
    if (kind == 0 && x > 2 && x < Width - 3 && y > 2) {
      // A bright star with short rays.
      for (int d = -2; d <= 2; ++d) {
        p.At(x + d, y) = std::max<uint8_t>(p.At(x + d, y), d == 0 ? 8 : 6);
        p.At(x, y + d) = std::max<uint8_t>(p.At(x, y + d), d == 0 ? 8 : 6);
      }
    } else {
      p.At(x, y) = kind < 8 ? 8 : 6;
    }
  }
}

void DrawMoon(Picture& p) {
  for (int y = int(Moon.y - MoonRadius) - 1; y <= int(Moon.y + MoonRadius) + 1; ++y)
    for (int x = int(Moon.x - MoonRadius) - 1; x <= int(Moon.x + MoonRadius) + 1; ++x) {
      const Point q{x + 0.5, y + 0.5};
      if (!InEllipse(q, Moon, MoonRadius, MoonRadius)) continue;
      // Darker seas, and a thin shadowed rim on the lower left.
      const bool sea = InEllipse(q, {Moon.x - 5, Moon.y - 4}, 6, 4.5, 20) ||
                       InEllipse(q, {Moon.x + 4, Moon.y + 3}, 4, 5, -10) ||
                       InEllipse(q, {Moon.x - 1, Moon.y + 9}, 3, 2);
      const bool rim = !InEllipse(q, {Moon.x + 1.2, Moon.y - 1.2}, MoonRadius, MoonRadius);
      p.At(x, y) = sea || rim ? 6 : 8;
    }
}

void DrawRidges(Picture& p) {
  for (int x = 0; x < Width; ++x) {
    const double far = FarRidge(x), near = NearRidge(x);
    for (int y = 0; y < Height; ++y) {
      if (y + 0.5 >= near)
        p.At(x, y) = 2;
      else if (y + 0.5 >= far)   // half tone, with a moonlit crest near the moon
        p.At(x, y) = y + 0.5 < far + 1.2 && std::abs(x - Moon.x) < 70 ? 6 : (x + y) % 2 ? 4 : 2;
    }
  }
}

}  // namespace

Picture DrawNightSky() {
  Picture p;
  for (int i = 1; i <= 15; ++i) p.SetColour(i, i, i, 4 * i);
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) p.At(x, y) = SkyColour(x, y);
  DrawStars(p);
  DrawMoon(p);
  DrawRidges(p);
  return p;
}

}  // namespace pictures
