// What showing one frame costs the window host: DAC conversion, texture
// upload and the sharp scale to a 960x720 window. Runs on SDL's dummy video
// driver and software renderer unless a display is given.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/window_host.h"
#include "machine/vga.h"

namespace {

std::vector<uint8_t> TestPicture() {
  std::vector<uint8_t> pixels(64000);
  for (int i = 0; i < 64000; ++i) pixels[i] = uint8_t(i * 31 + i / 320);
  return pixels;
}

void DacConversion(benchmark::State& state) {
  const auto pixels = TestPicture();
  std::vector<uint32_t> argb(64000);
  for (auto _ : state) {
    host::FrameToArgb32(pixels.data(), machine::DefaultVgaPalette(), argb.data());
    benchmark::DoNotOptimize(argb.data());
  }
}
BENCHMARK(DacConversion)->Unit(benchmark::kMicrosecond);

void PresentFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  host::WindowHost window(nullptr, false);
  std::string error;
  if (!window.Open("bench", error)) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const auto pixels = TestPicture();
  for (auto _ : state) window.Present(pixels.data(), machine::DefaultVgaPalette());
  state.SetLabel(SDL_GetCurrentVideoDriver());
}
BENCHMARK(PresentFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
