#include "tools/icon/icon.h"

namespace icon {

namespace {

constexpr int SunX = 0, SunY = 83, SunWidth = 40, SunHeight = 47;
constexpr int SunColour = 254;
constexpr int Scale = 2;
constexpr int Horizon = 92;   // the first row of ground

struct Rgb {
  int r, g, b;   // 6-bit DAC components, as the scenes set them
};

// The sunrise's colours: its sky lighter towards the horizon, the sun, the
// line on the horizon and the ground below it.
Rgb Sky(int y) {
  const int p = 20 + y * 130 / Horizon;
  return {p / 12, p / 10, p / 3};
}
constexpr Rgb Sun{60, 60, 10}, Line{50, 30, 30}, Ground{31, 15, 15};

void Put(host::RgbImage& image, int x, int y, Rgb c) {
  uint8_t* p = &image.rgb[(size_t(y) * Size + x) * 3];
  p[0] = uint8_t(c.r * 255 / 63);
  p[1] = uint8_t(c.g * 255 / 63);
  p[2] = uint8_t(c.b * 255 / 63);
}

}  // namespace

host::RgbImage MakeIcon(const pictures::Picture& sheet) {
  host::RgbImage image;
  image.width = image.height = Size;
  image.rgb.resize(size_t(Size) * Size * 3);
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) Put(image, x, y, y < Horizon ? Sky(y) : y == Horizon ? Line : Ground);
  // Centred across, its lower third still below the horizon.
  const int left = (Size - SunWidth * Scale) / 2, top = Horizon - SunHeight * Scale * 2 / 3;
  for (int y = 0; y < SunHeight; ++y)
    for (int x = 0; x < SunWidth; ++x) {
      if (sheet.At(SunX + x, SunY + y) != SunColour) continue;
      for (int dy = 0; dy < Scale; ++dy)
        for (int dx = 0; dx < Scale; ++dx) {
          const int iy = top + y * Scale + dy;
          if (iy >= 0 && iy < Horizon) Put(image, left + x * Scale + dx, iy, Sun);
        }
    }
  return image;
}

}  // namespace icon
