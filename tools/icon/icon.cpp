#include "tools/icon/icon.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace icon {

namespace {

constexpr int SunX = 0, SunY = 83, SunWidth = 40, SunHeight = 47;
constexpr int SunColour = 254;

struct Rgb {
  int r, g, b;   // 6-bit DAC components, as the scenes set them
};

// The sunrise's colours: its sky lighter towards the horizon, the sun, the
// line on the horizon and the ground below it.
Rgb Sky(int y, int horizon) {
  const int p = 20 + y * 130 / horizon;
  return {p / 12, p / 10, p / 3};
}
constexpr Rgb Sun{60, 60, 10}, Line{50, 30, 30}, Ground{31, 15, 15};

void Put(host::RgbImage& image, int x, int y, Rgb c) {
  uint8_t* p = &image.rgb[(size_t(y) * image.width + x) * 3];
  p[0] = uint8_t(c.r * 255 / 63);
  p[1] = uint8_t(c.g * 255 / 63);
  p[2] = uint8_t(c.b * 255 / 63);
}

// Whether most of the picture's pixels under a pixel of the sun's box at
// this size are the sun's: each pixel is the sun or the sky, never a blend.
bool MostlySun(const pictures::Picture& sheet, int x, int y, int size) {
  const int x0 = x * BaseSize / size, x1 = std::max((x + 1) * BaseSize / size, x0 + 1);
  const int y0 = y * BaseSize / size, y1 = std::max((y + 1) * BaseSize / size, y0 + 1);
  int sun = 0;
  for (int sy = y0; sy < y1; ++sy)
    for (int sx = x0; sx < x1; ++sx) sun += sx < SunWidth && sy < SunHeight && sheet.At(SunX + sx, SunY + sy) == SunColour;
  return 2 * sun >= (x1 - x0) * (y1 - y0);
}

// Drawn for its size: the horizon at the same height, the sun from the
// picture's pixels under each of its own, centred across with its lower
// third still below the horizon.
host::RgbImage Draw(const pictures::Picture& sheet, int size) {
  host::RgbImage image;
  image.width = image.height = size;
  image.rgb.resize(size_t(size) * size * 3);
  const int horizon = size * 46 / BaseSize;   // the first row of ground
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) Put(image, x, y, y < horizon ? Sky(y, horizon) : y == horizon ? Line : Ground);
  const int w = SunWidth * size / BaseSize, h = SunHeight * size / BaseSize;
  const int left = (size - w) / 2, top = horizon - h * 2 / 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int iy = top + y;
      if (iy < 0 || iy >= horizon) continue;
      if (MostlySun(sheet, x, y, size)) Put(image, left + x, iy, Sun);
    }
  return image;
}

host::RgbImage BlownUp(const host::RgbImage& small, int k) {
  host::RgbImage image;
  image.width = small.width * k;
  image.height = small.height * k;
  image.rgb.resize(size_t(image.width) * image.height * 3);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c)
        image.rgb[(size_t(y) * image.width + x) * 3 + c] = small.rgb[(size_t(y / k) * small.width + x / k) * 3 + c];
  return image;
}

}  // namespace

host::RgbImage MakeIcon(const pictures::Picture& sheet, int size) {
  if (size <= 0 || (size > BaseSize && size % BaseSize != 0))
    throw std::invalid_argument("no icon of " + std::to_string(size) + " px: below " + std::to_string(BaseSize) +
                                " or a multiple of it");
  if (size <= BaseSize) return Draw(sheet, size);
  return BlownUp(Draw(sheet, BaseSize), size / BaseSize);
}

}  // namespace icon
