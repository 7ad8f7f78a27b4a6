// What the keyframe benchmarks share, natively and in wasm: a power-on as
// the viewer makes it, a straight run that keeps every step's keyframe, and
// a seek to a frame from the keyframe of the step it lies in.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/snapshot.h"
#include "machine/ultrasound.h"

namespace keyframebench {

// The closing lines are not the benchmark's.
struct QuietHost : machine::Host {
  bool Console(std::string_view) override { return true; }
};

inline QuietHost Quiet;

inline void PowerOn(const char* objectDir) {
  machine::PowerOnSettings settings;
  settings.seed = 1;
  settings.dir = objectDir;
  machine::PowerOn(settings, &Quiet);
}

struct Keyframes final : machine::Monitor {
  std::vector<machine::Snapshot> snapshots;   // by step
  std::vector<uint64_t> retraces;             // where each step began
  void OnEvent(std::string_view text) override {
    if (!text.starts_with("begin ")) return;
    snapshots.push_back(machine::TakeSnapshot());
    retraces.push_back(machine::RetracesEnded());
  }
  // The step whose keyframe a seek to this frame restores.
  int StepBefore(uint64_t retrace) const {
    int step = 0;
    while (step + 1 < int(retraces.size()) && retraces[size_t(step + 1)] <= retrace) ++step;
    return step;
  }
};

inline Keyframes StraightRun(const char* objectDir) {
  Keyframes k;
  PowerOn(objectDir);
  machine::SetMonitor(&k);
  IntroMain();
  machine::SetMonitor(nullptr);
  return k;
}

// Ends a replay at its target's frame.
struct Landed {};
struct Lander final : QuietHost {
  uint64_t target = 0;
  void ShowFrame(uint64_t retrace, machine::Time, const uint8_t*, const machine::Palette&) override {
    if (retrace >= target) throw Landed{};
  }
};

// The keyframe before the target restored, then replayed without mixing to
// the target's frame. Returns the step it started from.
inline int SeekFromKeyframe(const Keyframes& k, uint64_t retrace) {
  const int step = k.StepBefore(retrace);
  Lander lander;
  lander.target = retrace;
  machine::SetSoundCardMixing(false);
  machine::RestoreSnapshot(k.snapshots[size_t(step)]);
  machine::SetHost(&lander);
  try {
    ResumeIntro(step);
  } catch (const Landed&) {
  }
  machine::SetHost(&Quiet);
  machine::SetSoundCardMixing(true);
  return step;
}

// A replay from power-on to the target's frame, the card mixing.
inline void ReplayFromPowerOn(const char* objectDir, uint64_t retrace) {
  Lander lander;
  lander.target = retrace;
  PowerOn(objectDir);
  machine::SetHost(&lander);
  try {
    IntroMain();
  } catch (const Landed&) {
  }
  machine::SetHost(&Quiet);
}

}  // namespace keyframebench
