// What keyframes cost and what they buy: a snapshot's size and the time to
// take, restore and ship one, a replay of the whole show (with and without
// the card mixing), and a seek as the viewer will make it: the keyframe of
// the step the target lies in restored, then a replay with nothing shown and
// no mixing up to the target's frame.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/driver/keyframes.h"

namespace {

using namespace keyframebench;

const Keyframes& ShowKeyframes() {
  static const Keyframes k = StraightRun(OBJECT_DIR);
  return k;
}

// The busiest keyframe: the landscape's, with the Pages, the title object
// and the patterns on the heap.
const machine::Snapshot& LandscapeKeyframe() {
  for (int i = 0; i < TimelineSteps(); ++i)
    if (TimelineStepName(i) == std::string_view("LandscapeScene")) return ShowKeyframes().snapshots[size_t(i)];
  return ShowKeyframes().snapshots.front();
}

void BM_TakeSnapshot(benchmark::State& state) {
  machine::RestoreSnapshot(LandscapeKeyframe());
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
  for (auto _ : state) machine::RestoreSnapshot(LandscapeKeyframe());
}
BENCHMARK(BM_RestoreSnapshot)->Unit(benchmark::kMicrosecond);

void BM_SnapshotToBytesAndBack(benchmark::State& state) {
  size_t size = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = machine::SnapshotBytes(LandscapeKeyframe());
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
    PowerOn(OBJECT_DIR);
    benchmark::DoNotOptimize(IntroMain());
  }
  machine::SetSoundCardMixing(true);
  state.SetLabel(state.range(0) ? "mixing" : "not mixing");
}
BENCHMARK(BM_WholeShowReplay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A seek to arg seconds: the keyframe before it restored, then replayed to it.
void BM_KeyframeSeek(benchmark::State& state) {
  const auto target = uint64_t(state.range(0) * machine::FramesPerSecond);
  int step = 0;
  for (auto _ : state) step = SeekFromKeyframe(ShowKeyframes(), target);
  state.SetLabel(std::string("from ") + TimelineStepName(step) + " (target: at most 35 ms)");
}
BENCHMARK(BM_KeyframeSeek)->DenseRange(5, 75, 5)->Arg(58)->Unit(benchmark::kMillisecond);

}  // namespace
