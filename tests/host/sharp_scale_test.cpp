// The window's one-pass sharp scaling against its definition, built the slow
// way: the frame blown up by whole factors with nearest neighbour, then
// reduced linearly (sampling at pixel centres) to the output size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/picture/frame.h"
#include "host/window/sharp_scale.h"
#include "machine/vga.h"

namespace {

using host::FrameHeight;
using host::FrameWidth;

struct Picture {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(host::FramePixels);
  machine::Palette dac{};
};

// Every colour different and sharp edges everywhere: a checkerboard of
// 1-pixel squares on the left, stripes and random pixels on the right.
Picture TestPicture() {
  Picture p;
  for (int i = 0; i < 256; ++i) {
    p.dac[i * 3] = uint8_t(i & 63);
    p.dac[i * 3 + 1] = uint8_t((i * 7) & 63);
    p.dac[i * 3 + 2] = uint8_t((i * 13 + 5) & 63);
  }
  uint32_t seed = 5;
  for (int y = 0; y < FrameHeight; ++y)
    for (int x = 0; x < FrameWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      p.pixels[y * FrameWidth + x] = uint8_t(x < 100 ? ((x + y) & 1) * 255 : x < 200 ? x / 3 : seed >> 24);
    }
  return p;
}

// Where output pixel i samples the blown-up line (factor k) by definition:
// at its centre, between pixels i0 and i1 of the blown-up line, f from i0.
struct Sample {
  int s0, s1;   // the source pixels of i0 and i1
  double f;
};
std::vector<Sample> Samples(int output, int source) {
  const int k = host::SharpFactor(output, source), big = k * source;
  std::vector<Sample> out;
  for (int i = 0; i < output; ++i) {
    const double u = std::max(0.0, (i + 0.5) * big / output - 0.5);
    const int i0 = std::min(int(u), big - 1), i1 = std::min(i0 + 1, big - 1);
    out.push_back({i0 / k, i1 / k, u - i0});
  }
  return out;
}

struct Size {
  int w, h;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class SharpScale : public ::testing::TestWithParam<Size> {};

TEST_P(SharpScale, MatchesTheBlowUpThenTheLinearReduction) {
  const Size s = GetParam();
  const Picture p = TestPicture();
  std::vector<uint8_t> rgb(size_t(host::FramePixels) * 3);
  host::FrameToRgb24(p.pixels.data(), p.dac, rgb.data());
  host::SharpScaler scaler;
  scaler.Resize(s.w, s.h);
  ASSERT_EQ(scaler.Width(), s.w);
  ASSERT_EQ(scaler.Height(), s.h);
  const int pitch = s.w + 3;   // the texture's rows may be longer than the picture's
  std::vector<uint32_t> out(size_t(pitch) * size_t(s.h), 0x12345678u);
  scaler.Scale(p.pixels.data(), p.dac, out.data(), pitch);

  const std::vector<Sample> cols = Samples(s.w, FrameWidth), rows = Samples(s.h, FrameHeight);
  double worst = 0;
  int64_t exact = 0, untouched = 0, opaque = 0;
  for (int y = 0; y < s.h; ++y) {
    const Sample& r = rows[size_t(y)];
    for (int x = 0; x < s.w; ++x) {
      const Sample& c = cols[size_t(x)];
      const uint32_t got = out[size_t(y) * size_t(pitch) + size_t(x)];
      opaque += got >> 24 == 0xFF;
      bool same = true;
      for (int ch = 0; ch < 3; ++ch) {
        auto at = [&](int sx, int sy) { return double(rgb[size_t(sy * FrameWidth + sx) * 3 + size_t(ch)]); };
        const double top = at(c.s0, r.s0) * (1 - c.f) + at(c.s1, r.s0) * c.f;
        const double bottom = at(c.s0, r.s1) * (1 - c.f) + at(c.s1, r.s1) * c.f;
        const double want = top * (1 - r.f) + bottom * r.f;
        const int value = int(got >> (16 - 8 * ch) & 0xFF);
        worst = std::max(worst, std::abs(value - want));
        same = same && value == int(std::lround(want));
      }
      exact += same;
    }
    untouched += out[size_t(y) * size_t(pitch) + size_t(s.w)] == 0x12345678u;
  }
  const int64_t pixels = int64_t(s.w) * s.h;
  EXPECT_LE(worst, 2.0) << "largest difference from the definition, in steps of 255";
  EXPECT_EQ(opaque, pixels);
  EXPECT_EQ(untouched, s.h) << "nothing past a row's end is written";
  EXPECT_GT(exact, pixels / 2) << "most pixels are a source pixel exactly: the picture stays sharp";
}

// 4:3 window sizes, a blow-up that fits exactly (1600x1200), sizes below the
// frame's and past the largest factor.
INSTANTIATE_TEST_SUITE_P(Sizes, SharpScale,
                         ::testing::Values(Size{960, 720}, Size{1600, 1200}, Size{320, 240}, Size{333, 250},
                                           Size{1000, 750}, Size{1440, 1080}, Size{2880, 2160}, Size{300, 190},
                                           Size{3900, 2925}, Size{1, 1}));

TEST(SharpScaleFactor, IsTheSmallestWholeFactorThatReachesTheSize) {
  EXPECT_EQ(host::SharpFactor(960, 320), 3);
  EXPECT_EQ(host::SharpFactor(961, 320), 4);
  EXPECT_EQ(host::SharpFactor(720, 200), 4);
  EXPECT_EQ(host::SharpFactor(100, 320), 1);
  EXPECT_EQ(host::SharpFactor(10000, 320), 12);
}

}  // namespace
