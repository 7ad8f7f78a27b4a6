// picture_preview PICTURE1 PICTURE2 OUTDIR: the pictures as the scenes show
// them, as PNG files.
//   picture1.png            the sky through the dark blue ramp (i, i, 4i)
//   picture1-stretched.png  its upper half stretched to full height
//   picture2.png            the sheet through its stored start-up palette
//   picture2-scenes.png     each piece through the colours of its scene: the
//                           title and subtitle faded in to white on black,
//                           the suns in yellow over the sky they rise in
//   logo-wave.png           the logo strip waving, at four moments
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "host/png/png_file.h"
#include "tools/pictures/picture.h"

namespace {

using pictures::Height;
using pictures::Picture;
using pictures::Width;

struct Rgb {
  int r, g, b;   // 6-bit DAC components
};

class Frame {
 public:
  Frame() : rgb_(Width * Height * 3, 0) {}
  void Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return;
    uint8_t* p = &rgb_[(y * Width + x) * 3];
    p[0] = uint8_t((c.r & 63) * 255 / 63);
    p[1] = uint8_t((c.g & 63) * 255 / 63);
    p[2] = uint8_t((c.b & 63) * 255 / 63);
  }
  void Save(const std::string& path) const { host::WritePngRgb(path, Width, Height, rgb_.data()); }

 private:
  std::vector<uint8_t> rgb_;
};

Rgb Stored(const Picture& p, int index) {
  return {p.palette[index * 3], p.palette[index * 3 + 1], p.palette[index * 3 + 2]};
}

Rgb BlueRamp(int i) { return {i, i, 4 * i}; }

// Target row j of the stretch shows source row j * 100 / 200; within a row
// target column i shows source column i + 1, the last one the first pixel of
// the next source row, as the scaled block copy steps.
void StretchedSky(const Picture& sky, const std::string& path) {
  Frame f;
  for (int j = 0; j < Height; ++j)
    for (int i = 0; i < Width; ++i) {
      const int offset = (j * 32768 >> 16) * Width + i + 1;
      f.Put(i, j, BlueRamp(sky.pixels[offset]));
    }
  f.Save(path);
}

struct Piece {
  int x1, y1, x2, y2;
};

void SceneColours(const Picture& sheet, const std::string& path) {
  Frame f;
  const Piece captionAndLogo{0, 0, 76, 41}, caption{0, 0, 200, 7}, subtitle{76, 8, 238, 20}, title{0, 41, 250, 83};
  auto in = [](const Piece& r, int x, int y) { return x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2; };
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const int c = sheet.At(x, y);
      Rgb shown{0, 0, 0};
      if (in(caption, x, y) || in(captionAndLogo, x, y)) {
        shown = Stored(sheet, c);
      } else if (in(subtitle, x, y) || in(title, x, y)) {
        shown = c == 1 ? Rgb{0, 0, 0} : Rgb{62, 62, 62};
      } else if (y >= 83 && y < 130 && x < 85) {
        // The sky row colours of the sunrise, towards the horizon.
        const int p = y - 20;
        shown = c == 254 ? Rgb{60, 60, 10} : Rgb{p / 12, p / 10, p / 3};
      }
      f.Put(x, y, shown);
    }
  f.Save(path);
}

int16_t Cos(int d) { return int16_t(std::lround(256 * std::cos(d * std::numbers::pi / 180))); }

// The opening scene's strip: logo row i stretched to 74 + t pixels, t the
// cosine of a phase that moves 10 degrees a row, centred on the strip.
void LogoWave(const Picture& sheet, const std::string& path) {
  Frame f;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) f.Put(x, y, Stored(sheet, 2));
  for (int moment = 0; moment < 4; ++moment) {
    int j = moment * 49 % 360;
    const int stripX = 40 + (moment % 2) * 150, top = 20 + (moment / 2) * 90;
    for (int i = 0; i < 28; ++i) {
      const int t = Cos(j) / 16;
      const int width = 74 + t;
      const uint32_t step = (74u << 16) / uint32_t(width);
      for (int k = 0; k < width; ++k) {
        const int source = int(((uint64_t(k) + 1) * step) >> 16);
        f.Put(stripX - t / 2 + k, top + i, Stored(sheet, sheet.pixels[(i + 8) * Width + source]));
      }
      j += 10;
      if (j > 360) j -= 360;
    }
  }
  f.Save(path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: picture_preview PICTURE1 PICTURE2 OUTDIR\n");
    return 2;
  }
  Picture sky, sheet;
  std::string error;
  if (!pictures::ReadRix(argv[1], sky, error) || !pictures::ReadRix(argv[2], sheet, error)) {
    std::fprintf(stderr, "picture_preview: %s\n", error.c_str());
    return 1;
  }
  const std::string dir = argv[3];
  Frame plain, stored;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      plain.Put(x, y, BlueRamp(sky.At(x, y)));
      stored.Put(x, y, Stored(sheet, sheet.At(x, y)));
    }
  plain.Save(dir + "/picture1.png");
  StretchedSky(sky, dir + "/picture1-stretched.png");
  stored.Save(dir + "/picture2.png");
  SceneColours(sheet, dir + "/picture2-scenes.png");
  LogoWave(sheet, dir + "/logo-wave.png");
  return 0;
}
