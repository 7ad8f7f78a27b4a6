// The window's one-pass sharp scaling against its definition, built the slow
// way: the frame blown up by whole factors with nearest neighbour, then
// reduced linearly (sampling at pixel centres) to the output size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/frame.h"
#include "host/sharp_scale.h"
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

// The definition: the colour of output pixel (x, y), per channel, in double.
struct Reference {
  int w, h, kx, ky;
  const Picture& p;
  double Channel(int x, int y, int shift) const {
    auto sample = [&](double u, int big, int& i0, int& i1, double& f) {
      u = std::max(0.0, u);
      i0 = std::min(int(u), big - 1);
      i1 = std::min(i0 + 1, big - 1);
      f = u - i0;
    };
    int x0, x1, y0, y1;
    double fx, fy;
    sample((x + 0.5) * kx * FrameWidth / w - 0.5, kx * FrameWidth, x0, x1, fx);
    sample((y + 0.5) * ky * FrameHeight / h - 0.5, ky * FrameHeight, y0, y1, fy);
    auto at = [&](int bx, int by) {   // a pixel of the blown-up picture
      const uint8_t index = p.pixels[(by / ky) * FrameWidth + bx / kx];
      return double(host::DacRgb(p.dac, index)[size_t(2 - shift / 8)]);
    };
    const double top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    const double bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
  }
};

struct Size {
  int w, h;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.w << "x" << s.h; }

class SharpScale : public ::testing::TestWithParam<Size> {};

TEST_P(SharpScale, MatchesTheBlowUpThenTheLinearReduction) {
  const Size s = GetParam();
  const Picture p = TestPicture();
  host::SharpScaler scaler;
  scaler.Resize(s.w, s.h);
  ASSERT_EQ(scaler.Width(), s.w);
  ASSERT_EQ(scaler.Height(), s.h);
  const int pitch = s.w + 3;   // the texture's rows may be longer than the picture's
  std::vector<uint32_t> out(size_t(pitch) * size_t(s.h), 0x12345678u);
  scaler.Scale(p.pixels.data(), p.dac, out.data(), pitch);
  const Reference ref{s.w, s.h, host::SharpFactor(s.w, FrameWidth), host::SharpFactor(s.h, FrameHeight), p};
  int exact = 0;
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const uint32_t c = out[size_t(y) * size_t(pitch) + size_t(x)];
      ASSERT_EQ(c >> 24, 0xFFu) << x << "," << y;
      bool same = true;
      for (int shift : {16, 8, 0}) {
        const double want = ref.Channel(x, y, shift);
        const int got = int(c >> shift & 0xFF);
        ASSERT_LE(std::abs(got - want), 2.0) << "pixel " << x << "," << y << " channel " << shift / 8;
        same = same && got == int(std::lround(want));
      }
      exact += same;
    }
    ASSERT_EQ(out[size_t(y) * size_t(pitch) + size_t(s.w)], 0x12345678u) << "nothing past the row's end";
  }
  EXPECT_GT(exact, s.w * s.h / 2) << "most pixels are a source pixel exactly: the picture stays sharp";
}

// 4:3 window sizes, a blow-up that fits exactly (1600x1200), sizes below the
// frame's and past the largest factor.
INSTANTIATE_TEST_SUITE_P(Sizes, SharpScale,
                         ::testing::Values(Size{960, 720}, Size{1600, 1200}, Size{320, 240}, Size{333, 250},
                                           Size{1000, 750}, Size{1440, 1080}, Size{2880, 2160}, Size{300, 190},
                                           Size{4000, 3000}, Size{1, 1}));

TEST(SharpScaleFactor, IsTheSmallestWholeFactorThatReachesTheSize) {
  EXPECT_EQ(host::SharpFactor(960, 320), 3);
  EXPECT_EQ(host::SharpFactor(961, 320), 4);
  EXPECT_EQ(host::SharpFactor(720, 200), 4);
  EXPECT_EQ(host::SharpFactor(100, 320), 1);
  EXPECT_EQ(host::SharpFactor(10000, 320), 12);
}

}  // namespace
