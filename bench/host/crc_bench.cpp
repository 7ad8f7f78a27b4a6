// What a frame's checksum costs the page: the CRC-32 of its 192,000 RGB
// bytes, taken for every frame shown.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/host/show_frames.h"
#include "host/picture/crc32.h"
#include "host/picture/frame.h"

namespace {

void BM_FrameCrc(benchmark::State& state) {
  std::vector<uint8_t> rgb(size_t(host::FramePixels) * 3);
  size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto& f = hostbench::ShowFrames()[i++ % hostbench::ShowFrames().size()];
    host::FrameToRgb24(f.pixels.data(), f.dac, rgb.data());
    state.ResumeTiming();
    benchmark::DoNotOptimize(host::Crc32(rgb.data(), rgb.size()));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rgb.size()));
}
BENCHMARK(BM_FrameCrc)->Unit(benchmark::kMicrosecond);

}  // namespace
