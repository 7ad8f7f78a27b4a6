// Whole-run timing of --video: frames like the show's (a picture panning and
// fading, a landscape flight that changes every pixel, lines on black) and a
// tone, through the same writer and encoder settings, for a show's length.
// Prints the wall time, the speed against real time (target: at least 2),
// ffmpeg's peak memory (target: under 300 MB) and the file's size.
//
//   video_bench [OUT.mp4 [SECONDS]]
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "host/picture/frame.h"
#include "host/capture/video_file.h"
#include "machine/vga.h"

namespace {

constexpr int Rate = 44100;
constexpr int Fps = 70;

machine::Palette Faded(const uint8_t* palette, double level) {
  machine::Palette p{};
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((palette[i] & 63) * level);
  return p;
}

// The night sky panning one column every other frame, fading in and out.
void PictureFrame(int n, int frames, std::vector<uint8_t>& pixels, machine::Palette& dac) {
  const uint8_t* picture = RixPicture1 + RixPixelOffset;
  const int shift = n / 2;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = picture[y * 320 + (x + shift) % 320];
  const double edge = std::min(n, frames - n) / 70.0;
  dac = Faded(RixPicture1 + 10, std::min(edge, 1.0));
}

// A heightfield under a moving camera: every pixel changes every frame.
void LandscapeFrame(int n, std::vector<uint8_t>& pixels, machine::Palette& dac) {
  for (int i = 0; i < 256; ++i) {
    dac[i * 3] = uint8_t(i / 8), dac[i * 3 + 1] = uint8_t(16 + i / 6), dac[i * 3 + 2] = uint8_t(63 - i / 4);
  }
  auto height = [](int u, int v) {
    const uint32_t h = uint32_t(u / 8) * 73856093u ^ uint32_t(v / 8) * 19349663u;
    return uint8_t(((h >> 13) ^ h) & 0x7F);
  };
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint8_t c = uint8_t(y / 2);   // sky
      if (y >= 100) {
        const int z = 4000 / (y - 99);
        c = uint8_t(128 + height((x - 160) * z / 64 + n, z + 3 * n) / 2);
      }
      pixels[y * 320 + x] = c;
    }
  }
}

void Line(std::vector<uint8_t>& pixels, int x0, int y0, int x1, int y1) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
  for (int i = 0; i < steps; ++i) {
    const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
    if (x >= 0 && x < 320 && y >= 0 && y < 200) pixels[y * 320 + x] = 15;
  }
}

// A turning wire cube on black.
void WireFrame(int n, std::vector<uint8_t>& pixels, machine::Palette& dac) {
  dac = machine::DefaultVgaPalette();
  std::fill(pixels.begin(), pixels.end(), 0);
  const double a = n * 0.02, b = n * 0.013;
  int px[8], py[8];
  for (int i = 0; i < 8; ++i) {
    const double x = i & 1 ? 1 : -1, y = i & 2 ? 1 : -1, z = i & 4 ? 1 : -1;
    const double x1 = x * std::cos(a) - z * std::sin(a), z1 = x * std::sin(a) + z * std::cos(a);
    const double y1 = y * std::cos(b) - z1 * std::sin(b), z2 = y * std::sin(b) + z1 * std::cos(b);
    px[i] = int(160 + 120 * x1 / (z2 + 3)), py[i] = int(100 + 120 * y1 / (z2 + 3));
  }
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) Line(pixels, px[i], py[i], px[i | bit], py[i | bit]);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "video_bench.mp4";
  const double seconds = argc > 2 ? std::atof(argv[2]) : 77.0;
  const int frames = int(seconds * Fps);
  std::vector<uint8_t> pixels(host::FramePixels), rgb(host::FramePixels * 3);
  std::vector<int16_t> tone(2 * Rate / Fps);
  machine::Palette dac{};
  const auto start = std::chrono::steady_clock::now();
  try {
    host::VideoWriter video(out);
    for (int n = 0; n < frames; ++n) {
      const int third = frames / 3;
      if (n < third) {
        PictureFrame(n, third, pixels, dac);
      } else if (n < 2 * third) {
        LandscapeFrame(n - third, pixels, dac);
      } else {
        WireFrame(n, pixels, dac);
      }
      host::FrameToRgb24(pixels.data(), dac, rgb.data());
      video.Frame(rgb.data());
      for (size_t i = 0; i < tone.size(); i += 2) {
        const double t = double(n) / Fps + double(i / 2) / Rate;
        tone[i] = tone[i + 1] = int16_t(8000 * std::sin(2 * M_PI * 220 * t) * std::sin(M_PI * t));
      }
      video.Sound(tone.data(), tone.size() / 2);
    }
    video.Finish();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "video_bench: %s\n", e.what());
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  std::printf("video of %.1f s (%d frames) into %s\n", seconds, frames, out.c_str());
  std::printf("wall %.2f s, %.2f times real time (target: at least 2)\n", wall, seconds / wall);
  std::printf("ffmpeg peak %.0f MB (target: under 300)\n", double(children.ru_maxrss) / 1024);
  std::printf("file %.2f MB\n", double(std::filesystem::file_size(out)) / 1e6);
  return 0;
}
