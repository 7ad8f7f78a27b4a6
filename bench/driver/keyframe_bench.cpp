// What keyframes cost and what they buy: a snapshot's size and the time to
// take, restore and ship one, a replay of the whole show (with and without
// the card mixing), the viewer's survey with the count and memory of its
// keyframes, and a seek as the viewer makes it: the latest keyframe before
// the target restored, then a replay with nothing shown and no mixing up to
// the target's frame.
#include <benchmark/benchmark.h>

#include <span>
#include <string>
#include <vector>

#include "bench/driver/keyframes.h"
#include "host/controller/clock_text.h"

namespace {

using namespace keyframebench;

const host::Keyframes& ShowKeyframes() {
  static const host::Keyframes k = ViewerKeyframes(OBJECT_DIR);
  return k;
}

// The busiest keyframe: the landscape's, with the Pages, the title object
// and the patterns on the heap.
const machine::Snapshot& LandscapeKeyframe() {
  return ShowKeyframes()[ShowKeyframes().For(host::ShowTarget::Step(host::StepIndex("LandscapeScene")))].snapshot;
}

// Arg 0: alone, every block copied again into the blocks it holds; arg 1:
// beside the keyframe taken a little before, sharing the blocks that are
// the same, as a survey takes its keyframes.
void BM_TakeSnapshot(benchmark::State& state) {
  const host::Keyframes& k = ShowKeyframes();
  const int at = k.For(host::ShowTarget::Seconds(74));
  const machine::Snapshot* like = state.range(0) ? &k[at - 1].snapshot : nullptr;
  machine::RestoreSnapshot(k[at].snapshot);
  machine::Snapshot s;
  machine::TakeSnapshot(s, like);
  for (auto _ : state) {
    machine::TakeSnapshot(s, like);
    benchmark::DoNotOptimize(s.blocks.data());
  }
  const machine::Snapshot* alone[] = {&s};
  state.counters["bytes"] = double(machine::SnapshotsSize(alone));
  if (like) {
    const machine::Snapshot* both[] = {like, &s};
    state.counters["bytes of its own"] =
        double(machine::SnapshotsSize(both) - machine::SnapshotsSize(std::span(both, 1)));
  }
  state.counters["card memory bytes (shared)"] = double(s.cardMemory->bytes.size());
  state.SetLabel(like ? "beside the keyframe before, in the parade" : "alone");
}
BENCHMARK(BM_TakeSnapshot)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RestoreSnapshot(benchmark::State& state) {
  for (auto _ : state) machine::RestoreSnapshot(LandscapeKeyframe());
}
BENCHMARK(BM_RestoreSnapshot)->Unit(benchmark::kMicrosecond);

void BM_SnapshotToBytesAndBack(benchmark::State& state) {
  size_t size = 0;
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = machine::SnapshotBytes(LandscapeKeyframe());
    size = bytes.size();
    benchmark::DoNotOptimize(machine::SnapshotFromBytes(bytes).blocks.data());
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

// The viewer's survey: the whole show replayed, taking its keyframes. How
// many, and the memory they hold together.
void BM_Survey(benchmark::State& state) {
  host::Keyframes k;
  for (auto _ : state) k = ViewerKeyframes(OBJECT_DIR);
  size_t inside = 0;
  for (const host::Keyframe& f : k.List()) inside += f.inside;
  state.counters["keyframes"] = double(k.List().size());
  state.counters["inside steps"] = double(inside);
  state.counters["MB"] = double(k.Bytes()) / 1e6;
}
BENCHMARK(BM_Survey)->Unit(benchmark::kMillisecond);

// A seek to arg seconds: the keyframe before it restored, then replayed to it.
void BM_KeyframeSeek(benchmark::State& state) {
  const auto target = uint64_t(state.range(0) * machine::FramesPerSecond);
  const host::Keyframe* from = nullptr;
  for (auto _ : state) from = SeekFromKeyframe(OBJECT_DIR, ShowKeyframes(), target);
  if (!from) return;   // before the first step, from power-on
  state.SetLabel(std::string("from ") + TimelineStepName(from->step) + (from->inside ? " (inside)" : "") + " at " +
                 host::ClockText(from->time) + " (target: under 14.3 ms)");
}
BENCHMARK(BM_KeyframeSeek)->DenseRange(5, 75, 5)->Arg(58)->Unit(benchmark::kMillisecond);

}  // namespace
