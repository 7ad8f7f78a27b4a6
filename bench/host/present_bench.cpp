// What showing a frame costs the window host: the sharp scale on the CPU (as
// SDL's software renderer needs it) at three window sizes, the status line
// blended over it, and whole presents of changing frames and of a frame
// already on screen. The presents run on SDL's dummy video driver unless a
// display is given (DISPLAY; under Xvfb the window takes the CPU path unless
// SDL_RENDER_DRIVER names another).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/host/show_frames.h"
#include "host/picture/frame.h"
#include "host/picture/status_overlay.h"
#include "host/window/sharp_scale.h"
#include "host/window/window_face.h"

namespace {

using hostbench::ShowFrames;

void BM_SharpScale(benchmark::State& state) {
  const int w = int(state.range(0)), h = w * 3 / 4;
  host::SharpScaler scaler;
  scaler.Resize(w, h);
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  size_t i = 0;
  for (auto _ : state) {
    const auto& f = ShowFrames()[i++ % ShowFrames().size()];
    scaler.Scale(f.pixels.data(), f.dac, out.data(), w);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_SharpScale)->Arg(960)->Arg(1600)->Arg(1920)->Unit(benchmark::kMicrosecond);

// The CPU path's extra work per frame while I shows the status line.
void BM_StatusLine(benchmark::State& state) {
  const int w = int(state.range(0)), h = w * 3 / 4;
  std::vector<uint32_t> picture(size_t(w) * size_t(h), 0xFF336699);
  host::StatusOverlay overlay;
  overlay.SetText("LandscapeScene - 0:47.2 / 1:15.9 - 8:12");
  for (auto _ : state) {
    overlay.BlendInto(picture.data(), w, w, h);
    benchmark::DoNotOptimize(picture.data());
  }
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_StatusLine)->Arg(960)->Arg(1920)->Unit(benchmark::kMicrosecond);

bool OpenWindow(host::WindowFace& window, benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
  std::string error;
  if (!window.Open("bench", error)) {
    state.SkipWithError(("no window: " + error).c_str());
    return false;
  }
  const host::WindowRenderer& r = window.Renderer();
  state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + (r.ScalesOnTheCpu() ? ", CPU scaling" : ", GPU scaling") +
                 (r.Vsync() ? ", vsync" : ""));
  return true;
}

// Frames of the show in turn; all but the still differ from the one before.
void BM_PresentFrame(benchmark::State& state) {
  host::WindowFace window;
  if (!OpenWindow(window, state)) return;
  size_t i = 0;
  for (auto _ : state) {
    const auto& f = ShowFrames()[i++ % (ShowFrames().size() - 60)];   // without the still
    window.Present(f.pixels.data(), f.dac);
  }
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond);

void BM_PresentSameFrame(benchmark::State& state) {
  host::WindowFace window;
  if (!OpenWindow(window, state)) return;
  const auto& f = ShowFrames().front();
  for (auto _ : state) window.Present(f.pixels.data(), f.dac);
}
BENCHMARK(BM_PresentSameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
