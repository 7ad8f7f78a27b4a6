// What keyframes cost and what they buy: a snapshot's size and the time to
// take, restore and ship one, a replay of the whole show (with and without
// the card mixing), and a seek as the viewer will make it: the keyframe of
// the step the target lies in restored, then a replay with nothing shown and
// no mixing up to the target's frame.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "machine/snapshot.h"
#include "machine/ultrasound.h"

namespace {

void PowerOn() {
  machine::ResetMachine();
  machine::SetDosDirectory(OBJECT_DIR);
  machine::SetFixedSeed(1);
  machine::AttachSoundCard();
}

// A straight run that keeps the keyframe of every step and where it began.
struct Keyframes final : machine::Monitor {
  std::vector<machine::Snapshot> snapshots;
  std::vector<uint64_t> retraces;
  void OnEvent(std::string_view text) override {
    if (!text.starts_with("begin ")) return;
    snapshots.push_back(machine::TakeSnapshot());
    retraces.push_back(machine::RetracesEnded());
  }
};

const Keyframes& ShowKeyframes() {
  static const Keyframes k = [] {
    Keyframes keyframes;
    PowerOn();
    machine::SetMonitor(&keyframes);
    IntroMain();
    machine::SetMonitor(nullptr);
    return keyframes;
  }();
  return k;
}

// The busiest keyframe: the landscape's, with the Pages, the title object
// and the patterns on the heap.
int LandscapeStep() {
  for (int i = 0; i < TimelineSteps(); ++i)
    if (TimelineStepName(i) == std::string_view("LandscapeScene")) return i;
  return 0;
}

void BM_TakeSnapshot(benchmark::State& state) {
  const machine::Snapshot& k = ShowKeyframes().snapshots[size_t(LandscapeStep())];
  machine::RestoreSnapshot(k);
  machine::Snapshot s;
  machine::TakeSnapshot(s);
  for (auto _ : state) {
    machine::TakeSnapshot(s);
    benchmark::DoNotOptimize(s.state.data());
  }
  state.counters["bytes"] = double(s.state.size());
  state.counters["card memory bytes (shared)"] = double(s.cardMemory->bytes.size());
}
BENCHMARK(BM_TakeSnapshot)->Unit(benchmark::kMicrosecond);

void BM_RestoreSnapshot(benchmark::State& state) {
  const machine::Snapshot& k = ShowKeyframes().snapshots[size_t(LandscapeStep())];
  for (auto _ : state) machine::RestoreSnapshot(k);
}
BENCHMARK(BM_RestoreSnapshot)->Unit(benchmark::kMicrosecond);

void BM_SnapshotToBytesAndBack(benchmark::State& state) {
  const machine::Snapshot& k = ShowKeyframes().snapshots[size_t(LandscapeStep())];
  size_t size = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = machine::SnapshotBytes(k);
    size = bytes.size();
    benchmark::DoNotOptimize(machine::SnapshotFromBytes(bytes).state.data());
  }
  state.counters["bytes"] = double(size);
}
BENCHMARK(BM_SnapshotToBytesAndBack)->Unit(benchmark::kMicrosecond);

// The whole show from power-on with nothing shown; arg 1: the card mixes.
void BM_WholeShowReplay(benchmark::State& state) {
  machine::SetSoundCardMixing(state.range(0) != 0);
  for (auto _ : state) {
    PowerOn();
    benchmark::DoNotOptimize(IntroMain());
  }
  machine::SetSoundCardMixing(true);
  state.SetLabel(state.range(0) ? "mixing" : "not mixing");
}
BENCHMARK(BM_WholeShowReplay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Ends the replay at the target's frame.
struct Landed {};
struct Lander final : machine::Host {
  uint64_t target = 0;
  void ShowFrame(uint64_t retrace, machine::Time, const uint8_t*, const machine::Palette&) override {
    if (retrace >= target) throw Landed{};
  }
};

// A seek to arg seconds: the keyframe before it restored, then replayed to it.
void BM_KeyframeSeek(benchmark::State& state) {
  const Keyframes& k = ShowKeyframes();
  Lander lander;
  lander.target = uint64_t(double(state.range(0)) * machine::FramesPerSecond);
  int step = 0;
  while (step + 1 < TimelineSteps() && k.retraces[size_t(step + 1)] <= lander.target) ++step;
  machine::SetSoundCardMixing(false);
  for (auto _ : state) {
    machine::RestoreSnapshot(k.snapshots[size_t(step)]);
    machine::SetHost(&lander);
    try {
      ResumeIntro(step);
    } catch (const Landed&) {
    }
    machine::SetHost(nullptr);
  }
  machine::SetSoundCardMixing(true);
  state.SetLabel(std::string("from ") + TimelineStepName(step) + " (target: at most 35 ms)");
}
BENCHMARK(BM_KeyframeSeek)->DenseRange(5, 75, 5)->Arg(58)->Unit(benchmark::kMillisecond);

}  // namespace
