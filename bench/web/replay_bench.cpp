// The show's replays in wasm, run by node without a page: the whole show
// from power-on with nothing shown (mixing, and not mixing as a seek's
// replay runs), and seeks from the keyframe of the step the target lies in.
// The page's code without the page's Asyncify, for comparing builds.
//
//   node build-web/replay_bench.js [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

using Clock = std::chrono::steady_clock;

void PowerOn() {
  machine::ResetMachine();
  machine::SetDosDirectory("/show");
  machine::SetFixedSeed(1);
  machine::AttachSoundCard();
}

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

struct Keyframes final : machine::Monitor {
  std::vector<machine::Snapshot> snapshots;
  std::vector<uint64_t> retraces;
  void OnEvent(std::string_view text) override {
    if (!text.starts_with("begin ")) return;
    snapshots.push_back(machine::TakeSnapshot());
    retraces.push_back(machine::RetracesEnded());
  }
};

// The console's closing lines are not the benchmark's.
struct Quiet : machine::Host {
  bool Console(std::string_view) override { return true; }
};

struct Landed {};
struct Lander final : Quiet {
  uint64_t target = 0;
  void ShowFrame(uint64_t retrace, machine::Time, const uint8_t*, const machine::Palette&) override {
    if (retrace >= target) throw Landed{};
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  Quiet quiet;
  for (const bool mixing : {true, false}) {
    machine::SetSoundCardMixing(mixing);
    const double ms = MedianMs(runs, [&] {
      PowerOn();
      machine::SetHost(&quiet);
      IntroMain();
    });
    std::printf("whole show from power-on, %-10s %7.1f ms\n", mixing ? "mixing" : "not mixing", ms);
  }

  Keyframes keyframes;
  PowerOn();
  machine::SetHost(&quiet);
  machine::SetMonitor(&keyframes);
  IntroMain();
  machine::SetMonitor(nullptr);
  const machine::Snapshot& last = keyframes.snapshots.back();
  machine::Snapshot scratch;
  const double restoreMs = MedianMs(runs, [&] { machine::RestoreSnapshot(last); });
  const double takeMs = MedianMs(runs, [&] { machine::TakeSnapshot(scratch); });
  std::printf("snapshot of %zu bytes: take %.3f ms, restore %.3f ms\n", last.state.size(), takeMs, restoreMs);

  // A seek lands on the target's frame with the card not mixing.
  machine::SetSoundCardMixing(false);
  double slowest = 0;
  int slowestAt = 0;
  for (int seconds = 1; seconds <= 75; ++seconds) {
    Lander lander;
    lander.target = uint64_t(seconds * 70);
    int step = 0;
    while (step + 1 < TimelineSteps() && keyframes.retraces[size_t(step + 1)] <= lander.target) ++step;
    const double ms = MedianMs(runs, [&] {
      machine::RestoreSnapshot(keyframes.snapshots[size_t(step)]);
      machine::SetHost(&lander);
      try {
        ResumeIntro(step);
      } catch (const Landed&) {
      }
      machine::SetHost(nullptr);
    });
    if (ms > slowest) slowest = ms, slowestAt = seconds;
    if (seconds % 5 == 0) std::printf("seek to %2d s from %-18s %7.1f ms\n", seconds, TimelineStepName(step), ms);
  }
  std::printf("slowest seek from a keyframe, to %d s: %.1f ms (target: at most 100)\n", slowestAt, slowest);
  machine::SetSoundCardMixing(true);
  const double replay = MedianMs(runs, [] {
    Lander lander;
    lander.target = 75 * 70;
    PowerOn();
    machine::SetHost(&lander);
    try {
      IntroMain();
    } catch (const Landed&) {
    }
    machine::SetHost(nullptr);
  });
  std::printf("replay from power-on to 75 s, mixing %.1f ms\n", replay);
  return 0;
}
