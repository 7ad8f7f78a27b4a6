// The show's replays in wasm, run by node without a page: the whole show
// from power-on with nothing shown (mixing, and not mixing as a seek's
// replay runs), the viewer's survey with its keyframes' count and memory, a
// snapshot's costs, a replay from power-on, and the viewer's seek sweep
// (every half second and the frame before each step) with a preview of the
// same frames. The page's code without the page's Asyncify, for comparing
// builds.
//
//   node --no-experimental-fetch build-web/replay_bench.js [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/host/seek_sweep.h"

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

  const auto surveyed = Clock::now();
  const host::Survey survey = host::SurveyShow(ShowSession(ObjectDir));
  const double surveyMs = std::chrono::duration<double, std::milli>(Clock::now() - surveyed).count();
  size_t inside = 0;
  for (const host::Keyframe& k : survey.keyframes.List()) inside += k.inside;
  std::printf("survey %.1f ms: %zu keyframes, %zu of them inside steps, %.1f MB together\n", surveyMs,
              survey.keyframes.List().size(), inside, double(survey.keyframes.Bytes()) / 1e6);

  const machine::Snapshot& last = survey.keyframes.List().back().snapshot;
  machine::Snapshot scratch;
  const double restoreMs = MedianMs(runs, [&] { machine::RestoreSnapshot(last); });
  const double takeMs = MedianMs(runs, [&] { machine::TakeSnapshot(scratch); });
  std::printf("snapshot: take %.3f ms, restore %.3f ms\n", takeMs, restoreMs);
  const double replay = MedianMs(runs, [] { ReplayFromPowerOn(ObjectDir, 75 * 70); });
  std::printf("replay from power-on to 75 s, mixing %.1f ms\n", replay);

  const seeksweep::Sweep seeks = seeksweep::SeekSweep(ObjectDir, survey, 3);
  if (seeks.failed) {
    std::printf("seek sweep: a seek did not land on its frame\n");
    return 1;
  }
  std::printf("seek sweep:    %s (target: under 14.3)\n", seeks.Summary().c_str());
  const seeksweep::Sweep previews = seeksweep::PreviewSweep(ObjectDir, survey, 3);
  if (previews.failed) {
    std::printf("preview sweep: a preview was not of its frame\n");
    return 1;
  }
  std::printf("preview sweep: %s (target: under 14.3)\n", previews.Summary().c_str());
  return 0;
}
