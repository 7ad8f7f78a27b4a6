// The show's replays in wasm, run by node without a page: the whole show
// from power-on with nothing shown (mixing, and not mixing as a seek's
// replay runs), a snapshot's costs, seeks from the keyframe of the step the
// target lies in, and a replay from power-on as seeks make it today. The
// page's code without the page's Asyncify, for comparing builds.
//
//   node --no-experimental-fetch build-web/replay_bench.js [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/driver/keyframes.h"

namespace {

using namespace keyframebench;
using Clock = std::chrono::steady_clock;

constexpr const char* ObjectDir = "/show";

template <class Run>
double MedianMs(int runs, Run run) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    run();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  for (const bool mixing : {true, false}) {
    machine::SetSoundCardMixing(mixing);
    const double ms = MedianMs(runs, [] {
      PowerOn(ObjectDir);
      IntroMain();
    });
    std::printf("whole show from power-on, %-10s %7.1f ms\n", mixing ? "mixing" : "not mixing", ms);
  }
  machine::SetSoundCardMixing(true);

  const Keyframes keyframes = StraightRun(ObjectDir);
  const machine::Snapshot& last = keyframes.snapshots.back();
  machine::Snapshot scratch;
  const double restoreMs = MedianMs(runs, [&] { machine::RestoreSnapshot(last); });
  const double takeMs = MedianMs(runs, [&] { machine::TakeSnapshot(scratch); });
  std::printf("snapshot of %zu bytes: take %.3f ms, restore %.3f ms\n", last.state.size(), takeMs, restoreMs);

  double slowest = 0;
  int slowestAt = 0;
  for (int seconds = 1; seconds <= 75; ++seconds) {
    int step = 0;
    const double ms = MedianMs(runs, [&] { step = SeekFromKeyframe(keyframes, uint64_t(seconds * 70)); });
    if (ms > slowest) slowest = ms, slowestAt = seconds;
    if (seconds % 5 == 0) std::printf("seek to %2d s from %-18s %7.1f ms\n", seconds, TimelineStepName(step), ms);
  }
  std::printf("slowest seek from a keyframe, to %d s: %.1f ms (target: at most 100)\n", slowestAt, slowest);
  const double replay = MedianMs(runs, [] { ReplayFromPowerOn(ObjectDir, 75 * 70); });
  std::printf("replay from power-on to 75 s, mixing %.1f ms\n", replay);
  return 0;
}
