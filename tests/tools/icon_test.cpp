// The icons, drawn from the sun of the second picture.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/icon/icon.h"

namespace {

constexpr uint8_t SunRed = 60 * 255 / 63;   // the sun's (60, 60, 10)

int SunPixels(const host::RgbImage& icon) {
  int n = 0;
  for (size_t i = 0; i < icon.rgb.size(); i += 3) n += icon.rgb[i] == SunRed && icon.rgb[i + 2] == 10 * 255 / 63;
  return n;
}

}  // namespace

TEST(Icon, SunPixelsOfThePictureAreDrawnAtTheBaseSizeAboveTheHorizon) {
  struct Case {
    const char* what;
    int x, y, colour;   // one pixel set on the picture
    int sunPixels;
  };
  const Case cases[] = {
      {"a sun pixel", 20, 83 + 10, 254, 1},
      {"another colour", 20, 83 + 10, 253, 0},
      {"left of the sun's frame", 40, 83 + 10, 254, 0},
      {"above it", 20, 82, 254, 0},
      {"below the horizon", 20, 83 + 40, 254, 0},
  };
  for (const Case& c : cases) {
    pictures::Picture sheet;
    sheet.At(c.x, c.y) = uint8_t(c.colour);
    const host::RgbImage icon = icon::MakeIcon(sheet, icon::BaseSize);
    ASSERT_EQ(icon.width, icon::BaseSize);
    ASSERT_EQ(icon.height, icon::BaseSize);
    EXPECT_EQ(SunPixels(icon), c.sunPixels) << c.what;
  }
}

// Every larger size is the base drawing blown up by whole pixels: each pixel
// of it a k x k block, nothing in between smoothed.
TEST(Icon, LargerSizesAreTheBaseBlownUpByWholePixels) {
  pictures::Picture sheet;
  for (int y = 83; y < 130; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x - 20) * (x - 20) + (y - 106) * (y - 106) < 300) sheet.At(x, y) = 254;
  const host::RgbImage base = icon::MakeIcon(sheet, icon::BaseSize);
  for (const int size : {128, 192, 256, 512}) {
    const host::RgbImage big = icon::MakeIcon(sheet, size);
    ASSERT_EQ(big.width, size);
    const int k = size / icon::BaseSize;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(big.rgb[(size_t(y) * size + x) * 3 + c],
                    base.rgb[(size_t(y / k) * icon::BaseSize + x / k) * 3 + c])
              << size << " px at " << x << "," << y;
    EXPECT_EQ(SunPixels(big), SunPixels(base) * k * k) << size;
  }
}

// A small size holds only the base's own colours, and a sun smaller in
// proportion; a size that is neither is refused.
TEST(Icon, SmallSizesAreDrawnForThemselvesAndOddSizesAreRefused) {
  pictures::Picture sheet;
  for (int y = 83; y < 130; ++y)
    for (int x = 0; x < 40; ++x) sheet.At(x, y) = 254;
  const int baseSun = SunPixels(icon::MakeIcon(sheet, icon::BaseSize));
  for (const int size : {16, 22, 24, 32, 48}) {
    const host::RgbImage icon = icon::MakeIcon(sheet, size);
    ASSERT_EQ(icon.width, size);
    const int sun = SunPixels(icon);
    EXPECT_GT(sun, 0) << size;
    EXPECT_LT(sun, baseSun) << size;
  }
  EXPECT_THROW(icon::MakeIcon(sheet, 100), std::invalid_argument);
  EXPECT_THROW(icon::MakeIcon(sheet, 0), std::invalid_argument);
}
