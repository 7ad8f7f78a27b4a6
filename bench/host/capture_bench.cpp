// What a capture costs per frame: the PNG encoding alone, the frames through
// the worker threads into files, and the capture host with its WAV file. The
// frames stand in for the show's scenes (show_frames.h); "show_seconds" is
// how many seconds of show (70 frames a second) are written per second.
// "cpu_per_frame" is the CPU of the whole process (every worker) per frame,
// and "encodes" that CPU in units of one libpng encode of the same frames on
// one thread (target: at most 1.5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/host/cpu_seconds.h"
#include "bench/host/show_frames.h"
#include "host/capture/capture_face.h"
#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "host/writers/png_sequence.h"
#include "host/writers/wav_file.h"
#include "machine/host.h"
#include "machine/time.h"

namespace {

namespace fs = std::filesystem;
using hostbench::ShowFrames;

constexpr double ShowRate = 70.0;   // frames a second

fs::path Scratch() {
  const fs::path p = fs::temp_directory_path() / ("capture-bench-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

void RealTimeCounters(benchmark::State& state, double frames) {
  state.SetItemsProcessed(int64_t(frames));
  state.counters["show_seconds"] = benchmark::Counter(frames / ShowRate, benchmark::Counter::kIsRate);
}

// One encode of each frame on this thread, at the capture's settings: the
// least of a few passes, in seconds a frame.
double EncodeSecondsPerFrame() {
  std::vector<uint8_t> rgb(size_t(host::FramePixels) * 3);
  double best = 1e9;
  for (int pass = 0; pass < 3; ++pass) {
    const double start = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (const auto& f : ShowFrames()) {
      host::FrameToRgb24(f.pixels.data(), f.dac, rgb.data());
      benchmark::DoNotOptimize(host::EncodePngRgb(host::FrameWidth, host::FrameHeight, rgb.data()));
    }
    best = std::min(best, (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start) / double(ShowFrames().size()));
  }
  return best;
}

// The process's CPU per frame over the timed loop, against one encode.
class CpuPerFrame {
 public:
  CpuPerFrame() : encode_(EncodeSecondsPerFrame()), start_(CpuSeconds(CLOCK_PROCESS_CPUTIME_ID)) {}
  void Report(benchmark::State& state, double frames) const {
    const double perFrame = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start_) / frames;
    state.counters["cpu_per_frame"] = benchmark::Counter(perFrame * 1e6);   // microseconds
    state.counters["encodes"] = perFrame / encode_;
  }

 private:
  double encode_, start_;
};

void BM_EncodeFrame(benchmark::State& state) {
  std::vector<uint8_t> rgb(size_t(host::FramePixels) * 3);
  size_t i = 0, bytes = 0;
  for (auto _ : state) {
    const auto& f = ShowFrames()[i++ % ShowFrames().size()];
    host::FrameToRgb24(f.pixels.data(), f.dac, rgb.data());
    bytes += host::EncodePngRgb(host::FrameWidth, host::FrameHeight, rgb.data()).size();
  }
  RealTimeCounters(state, double(state.iterations()));
  state.counters["bytes/frame"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_EncodeFrame)->Unit(benchmark::kMicrosecond);

void BM_PngSequence(benchmark::State& state) {
  const fs::path dir = Scratch();
  const CpuPerFrame cpu;
  for (auto _ : state) {
    host::PngSequence files(dir.string(), host::FrameFileName, int(state.range(0)));
    uint64_t n = 0;
    for (const auto& f : ShowFrames()) files.Add(n++, f.pixels.data(), f.dac);
    files.Finish();
  }
  const double frames = double(state.iterations() * ShowFrames().size());
  cpu.Report(state, frames);
  RealTimeCounters(state, frames);
  fs::remove_all(dir);
}
BENCHMARK(BM_PngSequence)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// The capture's face and its WAV as --capture DIR --wav FILE drives them: a
// frame at every retrace and the sound in between.
void BM_CaptureFace(benchmark::State& state) {
  const fs::path dir = Scratch();
  const std::vector<int16_t> sound(2 * machine::AudioRate / 70, 0);
  const CpuPerFrame cpu;
  for (auto _ : state) {
    host::WavWriter wav((dir / "sound.wav").string(), machine::AudioRate);
    host::CaptureFace capture(dir.string(), nullptr, 10, false);
    uint64_t n = 0;
    for (const auto& f : ShowFrames()) {
      wav.Queue(sound.data(), sound.size() / 2);
      capture.Present({n, machine::FromSeconds(double(n) / ShowRate)}, f.pixels.data(), f.dac);
      ++n;
    }
    capture.Finish();
  }
  const double frames = double(state.iterations() * ShowFrames().size());
  cpu.Report(state, frames);
  RealTimeCounters(state, frames);
  state.SetLabel(std::to_string(host::PngSequence::DefaultThreads()) + " threads");
  fs::remove_all(dir);
}
BENCHMARK(BM_CaptureFace)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
