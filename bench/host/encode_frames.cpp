// The cost of encoding a capture's frames once each with libpng at the
// capture's settings, on one thread: the unit capture_bench.sh measures the
// capture's CPU in. Reads every frame-*.png of a folder and prints the mean
// CPU microseconds of one encode (each frame's best of three, which holds
// still on a busy machine).
//
//   encode_frames DIR
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "bench/host/cpu_seconds.h"
#include "host/png/png_file.h"
#include "host/picture/frame.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: encode_frames DIR\n");
    return 64;
  }
  try {
    double seconds = 0;
    long frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
      const std::string name = entry.path().filename().string();
      if (!host::IsFrameFileName(name)) continue;
      const host::RgbImage image = host::ReadPngRgb(entry.path().string());
      double best = 1e9;
      for (int pass = 0; pass < 3; ++pass) {
        const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto png = host::EncodePngRgb(image.width, image.height, image.rgb.data());
        best = std::min(best, CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
      }
      seconds += best;
      ++frames;
    }
    if (frames == 0) {
      std::fprintf(stderr, "encode_frames: no frame-*.png in %s\n", argv[1]);
      return 1;
    }
    std::printf("%.1f\n", seconds / double(frames) * 1e6);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "encode_frames: %s\n", e.what());
    return 1;
  }
}
