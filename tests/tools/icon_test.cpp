// The desktop icon, drawn from the sun of the second picture.
#include <gtest/gtest.h>

#include "tools/icon/icon.h"

namespace {

constexpr uint8_t SunRed = 60 * 255 / 63;   // the sun's (60, 60, 10)

int SunPixels(const host::RgbImage& icon) {
  int n = 0;
  for (size_t i = 0; i < icon.rgb.size(); i += 3) n += icon.rgb[i] == SunRed && icon.rgb[i + 2] == 10 * 255 / 63;
  return n;
}

}  // namespace

TEST(Icon, SunPixelsOfThePictureAreDrawnTwiceAsLargeAboveTheHorizon) {
  struct Case {
    const char* what;
    int x, y, colour;   // one pixel set on the picture
    int sunPixels;
  };
  const Case cases[] = {
      {"a sun pixel", 20, 83 + 10, 254, 4},
      {"another colour", 20, 83 + 10, 253, 0},
      {"left of the sun's frame", 40, 83 + 10, 254, 0},
      {"above it", 20, 82, 254, 0},
      {"below the horizon", 20, 83 + 40, 254, 0},
  };
  for (const Case& c : cases) {
    pictures::Picture sheet;
    sheet.At(c.x, c.y) = uint8_t(c.colour);
    const host::RgbImage icon = icon::MakeIcon(sheet);
    ASSERT_EQ(icon.width, icon::Size);
    ASSERT_EQ(icon.height, icon::Size);
    EXPECT_EQ(SunPixels(icon), c.sunPixels) << c.what;
  }
}
