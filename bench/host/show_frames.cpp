/*
 * Builds a fixed set of palette-indexed frames from the two embedded pictures and some plain
 * geometry, with no random input, so repeated benchmark runs get the same work. Make appends the
 * runs in order to one vector, using small helpers for the palettes and triangles. The order
 * matters: the closing still copies frame 120, the first of the sliding sheet, and a user that
 * wants only moving frames can drop the last 60. ShowFrames keeps the result for the life of the
 * program.
 */
#include "bench/host/show_frames.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/assets.h"

namespace hostbench {

namespace {

constexpr int W = 320, H = 200;
constexpr int Run = 60;

machine::Palette PictureDac(const uint8_t* rix) {
  machine::Palette p;
  std::memcpy(p.data(), rix + 10, p.size());
  return p;
}

// The product is formed as an int, so it cannot overflow a byte before the division: 63 at step 30
// of 60 gives 31. At step = steps the palette comes back unchanged.
machine::Palette Scaled(const machine::Palette& p, int step, int steps) {
  machine::Palette out;
  for (size_t i = 0; i < p.size(); ++i) out[i] = uint8_t(p[i] * step / steps);
  return out;
}

// A ramp of 64 shades from dark to bright in one colour per 64 entries.
machine::Palette Ramps() {
  machine::Palette p{};
  for (int i = 0; i < 256; ++i) {
    // The top two bits choose the colour and the low six the shade: entry 100 is colour 1, shade
    // 36, which gives red 12, green 36, blue 18.
    const int shade = i & 63, hue = i >> 6;
    p[i * 3] = uint8_t(hue == 0 || hue == 3 ? shade : shade / 3);
    p[i * 3 + 1] = uint8_t(hue == 1 || hue == 3 ? shade : shade / 4);
    p[i * 3 + 2] = uint8_t(hue == 2 ? shade : shade / 2);
  }
  return p;
}

void FillTriangle(std::vector<uint8_t>& px, double x0, double y0, double x1, double y1, double x2, double y2,
                  uint8_t colour) {
  const int top = std::max(0, int(std::min({y0, y1, y2}))), bottom = std::min(H - 1, int(std::max({y0, y1, y2})));
  for (int y = top; y <= bottom; ++y) {
    // The span starts out inverted, so a row that no edge crosses draws nothing.
    double lo = W, hi = -1;
    const double xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int e = 0; e < 3; ++e) {
      const double ax = xs[e], ay = ys[e], bx = xs[(e + 1) % 3], by = ys[(e + 1) % 3];
      // An edge counts only if exactly one of its ends lies below the row. That also skips level
      // edges, for which the division by by - ay would be by zero.
      if ((y < ay) == (y < by)) continue;
      const double x = ax + (y - ay) * (bx - ax) / (by - ay);
      lo = std::min(lo, x), hi = std::max(hi, x);
    }
    for (int x = std::max(0, int(lo)); x <= std::min(W - 1, int(hi)); ++x) px[size_t(y * W + x)] = colour;
  }
}

std::vector<Frame> Make() {
  std::vector<Frame> frames;
  const machine::Palette ramps = Ramps();
  // The opening: bands of two colours through a fade from black.
  for (int i = 0; i < Run; ++i) {
    Frame f{std::vector<uint8_t>(W * H), {}};
    for (int y = 0; y < H; ++y) std::fill_n(f.pixels.begin() + y * W, W, uint8_t(y < 30 || y >= 170 ? 2 : 1));
    // Offsets 3 and 6 are the reds of colours 1 and 2, and 4 is the green of colour 1. Frame 0 is
    // black; frame 59 reaches red 61 and green 19.
    f.dac[3] = f.dac[6] = uint8_t(i * 63 / Run);
    f.dac[4] = uint8_t(i * 20 / Run);
    frames.push_back(std::move(f));
  }
  // The night sky, dithered, fading in.
  const machine::Palette sky = PictureDac(RixPicture1);
  for (int i = 0; i < Run; ++i)
    frames.push_back({std::vector<uint8_t>(RixPicture1 + RixPixelOffset, RixPicture1 + RixPixelOffset + W * H),
                      Scaled(sky, i + 1, Run)});
  // The sheet of pieces sliding up and left over its own palette.
  const machine::Palette sheet = PictureDac(RixPicture2);
  for (int i = 0; i < Run; ++i) {
    Frame f{std::vector<uint8_t>(W * H, 0), sheet};
    const uint8_t* src = RixPicture2 + RixPixelOffset;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) f.pixels[size_t(y * W + x)] = src[((y + i) % H) * W + (x + 2 * i) % W];
    frames.push_back(std::move(f));
  }
  // Flat-shaded polygons turning over black.
  for (int i = 0; i < Run; ++i) {
    Frame f{std::vector<uint8_t>(W * H, 0), ramps};
    for (int t = 0; t < 24; ++t) {
      const double a = i * 0.05 + t * 0.26, r = 40 + 50 * std::sin(t * 1.3);
      const double cx = 160 + r * std::cos(a), cy = 100 + 0.8 * r * std::sin(a);
      // The colour stays within one 64-entry ramp: t % 4 picks it and the shade runs from 20 to
      // 59.
      FillTriangle(f.pixels, cx, cy, cx + 30 * std::cos(a + 2), cy + 30 * std::sin(a + 2), cx + 25 * std::cos(a + 4),
                   cy + 25 * std::sin(a + 4), uint8_t((t % 4) * 64 + 20 + (i + t) % 40));
    }
    frames.push_back(std::move(f));
  }
  // A shaded landscape flown over: heights with shading in bands of colour.
  for (int i = 0; i < Run; ++i) {
    Frame f{std::vector<uint8_t>(W * H, 0), ramps};
    for (int x = 0; x < W; ++x) {
      const double h = 90 + 30 * std::sin((x + 3 * i) * 0.031) + 15 * std::sin((x - i) * 0.113);
      for (int y = 0; y < H; ++y) {
        // The horizon h lies between 45 and 135, so the sky shade never drops below 30. The ground
        // can pass 63 near the bottom and is clamped to keep it out of the next ramp.
        const int shade = y < h ? 63 - y / 4 : std::clamp(int((y - h) / 2 + ((x ^ y) & 3)), 0, 63);
        f.pixels[size_t(y * W + x)] = uint8_t((y < h ? 2 : 1) * 64 + shade);
      }
    }
    frames.push_back(std::move(f));
  }
  // A still: the same picture for a second.
  for (int i = 0; i < Run; ++i) frames.push_back(frames[size_t(2 * Run)]);
  return frames;
}

}  // namespace

const std::vector<Frame>& ShowFrames() {
  // Built on the first call, so a benchmark that calls this inside its timed loop pays for it
  // once, unless an earlier call already has.
  static const std::vector<Frame> frames = Make();
  return frames;
}

}  // namespace hostbench
