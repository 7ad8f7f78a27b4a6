// What one frame of each scene costs: the landscape's 3645 slabs and the
// wireframe cube's outlines and doubled window. Each frame of the show is
// timed on its own; "slowest_us" is the dearest frame seen, which has to
// stay well inside a 70 Hz frame (14.3 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "assets/assets.h"
#include "driver/intro.h"
#include "gfx/blocks.h"
#include "gfx/screen.h"
#include "gfx/trig.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "scenes/cube.h"
#include "scenes/heightfield.h"
#include "scenes/terrain.h"
#include "scenes/wireframe.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs frame(k) for k = 0, 1, ... round the show's frames, timing each.
template <typename Frame>
void TimeFrames(benchmark::State& state, size_t frames, Frame frame) {
  double slowest = 0;
  size_t k = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    frame(k);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    slowest = std::max(slowest, seconds);
    k = (k + 1) % frames;
  }
  state.counters["slowest_us"] = slowest * 1e6;
}

struct View {
  int16_t cameraX, cameraY, slabBase;
};

// The camera of every frame of the flight at two ticks a frame.
std::vector<View> FlightViews() {
  std::vector<View> views;
  int16_t angleX = 50, angleY = 140, slabBase = 70;
  View v{int16_t(CosTable[50] / 2), int16_t(CosTable[140] / 2), 0};
  do {
    if (slabBase > 130) {
      v.cameraX = int16_t(CosTable[angleX] / 2);
      v.cameraY = int16_t(CosTable[angleY] / 2);
      if (++angleX > 360) angleX = int16_t(angleX - 360);
      if (++angleY > 360) angleY = int16_t(angleY - 360);
    }
    v.slabBase = slabBase;
    views.push_back(v);
    if (slabBase < 135) ++slabBase;
  } while (angleX <= 320);
  return views;
}

void LandscapeFrame(benchmark::State& state) {
  machine::ResetMachine();
  AllocatePages();
  machine::FillBytes(PageB, 0, 4, PageSize);
  AddNoise();
  machine::CopyBytes(machine::ImageWindow(RixPicture1, RixPictureSize), RixPixelOffset, PageC, 0, PageSize);
  BlurHeightfield(PageB, 12);
  CopyPageTop(PageC, PageA);
  const auto views = FlightViews();
  TimeFrames(state, views.size(), [&](size_t k) {
    RenderLandscape(views[k].cameraX, views[k].cameraY, views[k].slabBase);
    benchmark::ClobberMemory();
    state.PauseTiming();
    CopyPageTop(PageC, PageA);
    state.ResumeTiming();
  });
  state.SetLabel(std::to_string(views.size()) + " frames of 3645 slabs");
  FreePages();
}
BENCHMARK(LandscapeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame of the trail: ten outlines on show, one added, the window copied,
// one erased, both cubes turned on.
void WireframeFrame(benchmark::State& state) {
  machine::ResetMachine();
  AllocatePages();
  BuildTrigTable();
  WorkFaces = CubeModel;
  machine::FillBytes(PageC, 0, 1, 32000);
  CubeCentreX = 85;
  CubeCentreY = 40;
  CubeDepth = -300;
  DrawAngles = {180, 180, 180};
  EraseAngles = {170, 170, 170};
  auto turn = [](Angles& angles) {
    for (int16_t& a : angles)
      if (++a > 360) a = int16_t(a - 360);
  };
  TimeFrames(state, 360, [&](size_t) {
    DrawFaces(5, 11, DrawnCube);
    ShowWireframe();
    DrawFaces(5, 1, EraseCube);
    RotateFaces(DrawAngles[0], DrawAngles[1], DrawAngles[2], 5, DrawnCube);
    RotateFaces(EraseAngles[0], EraseAngles[1], EraseAngles[2], 5, EraseCube);
    turn(DrawAngles);
    turn(EraseAngles);
    benchmark::ClobberMemory();
  });
  FreePages();
}
BENCHMARK(WireframeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
