// Seeks as the viewer makes them, natively and in wasm: the show surveyed
// (its map and keyframes, as a viewer has them from its first frame on),
// played once to its last frame, then one seek after another, each timed
// from the request to the frame landed on.
//
// The sweep: a seek to every half second of the show and to the frame
// before each step begins (where the replay from the keyframe before it is
// the longest), latest first, so that every seek goes back and restores a
// keyframe; a few rounds, and each target's median. Beside it, the viewer's
// preview of each of those frames, paused at the last frame: the machine put
// aside, the same replay, the machine put back, timed from the request to
// the frame given.
#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/driver/keyframes.h"
#include "driver/timeline.h"
#include "host/controller/clock_text.h"
#include "host/controller/run_controller.h"
#include "host/controller/show_survey.h"
#include "host/sound_out.h"
#include "host/wall_clock.h"

namespace seeksweep {

using Clock = std::chrono::steady_clock;

// Plays the show to its last frame, then asks for one seek after another,
// each once the one before has landed.
class Seeker final : public host::Face {
 public:
  Seeker(const std::vector<host::ShowTarget>& targets, uint64_t lastFrame) : targets_(targets), last_(lastFrame) {}
  std::vector<double> ms;          // each seek's wall time
  std::vector<uint64_t> landed;    // and the frame it landed on

  void Present(const host::FrameInfo& info, const uint8_t*, const machine::Palette&) override {
    if (asked_) {
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - at_).count());
      landed.push_back(info.retrace);
      asked_ = false;
    } else if (info.retrace == last_) {
      passed_ = true;
    }
  }
  void Listen(host::Requests& requests, std::vector<uint16_t>&) override {
    if (!passed_ || asked_) return;
    if (next_ == targets_.size()) {
      requests.push_back(host::Asked(host::ViewerAction::Quit));
      return;
    }
    requests.push_back(host::SeekTo(targets_[next_++]));
    asked_ = true;
    at_ = Clock::now();
  }

 private:
  const std::vector<host::ShowTarget>& targets_;
  uint64_t last_;
  size_t next_ = 0;
  bool passed_ = false, asked_ = false;
  Clock::time_point at_;
};

// Plays the show to its last frame and pauses there, then asks for the
// preview of one target after another, each once the one before was given.
// Its clock is the wall's, and it looks a frame's time apart at most, as a
// viewer's face does while paused: the core makes each preview at its first
// look.
class Previewer final : public host::Face {
 public:
  Previewer(const std::vector<host::ShowTarget>& targets, uint64_t lastFrame) : targets_(targets), last_(lastFrame) {}
  std::vector<double> ms;          // each preview's wall time
  std::vector<uint64_t> landed;    // and the frame it gave

  void Present(const host::FrameInfo& info, const uint8_t*, const machine::Palette&) override {
    if (info.retrace == last_) passed_ = true;
  }
  void ShowPreview(const host::FrameInfo& info, const uint8_t*, const machine::Palette&) override {
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - at_).count());
    landed.push_back(info.retrace);
    asked_ = false;
  }
  void Listen(host::Requests& requests, std::vector<uint16_t>&) override {
    if (!passed_ || asked_) return;
    if (!paused_) {
      paused_ = true;
      requests.push_back(host::Asked(host::ViewerAction::TogglePause));
    } else if (next_ == targets_.size()) {
      requests.push_back(host::Asked(host::ViewerAction::Quit));
    } else {
      requests.push_back(host::PreviewOf(targets_[next_++]));
      asked_ = true;
      at_ = Clock::now();
    }
  }
  double WallSeconds() const override { return host::SteadySeconds(); }
  void Nap(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 1 / 70.0)));
  }

 private:
  const std::vector<host::ShowTarget>& targets_;
  uint64_t last_;
  size_t next_ = 0;
  bool passed_ = false, paused_ = false, asked_ = false;
  Clock::time_point at_;
};

struct Seeks {
  std::vector<double> ms;
  std::vector<uint64_t> landed;
};

// One run of the show with a face that asks for the targets one after
// another (a Seeker or a Previewer).
template <class Asker>
Seeks Ask(const char* objectDir, const host::Survey& survey, const std::vector<host::ShowTarget>& targets) {
  Asker face(targets, *survey.map.LastFrame());
  host::NoSound silence;
  host::RunController controller(keyframebench::ShowSession(objectDir), face, silence, nullptr,
                                 [](std::string_view) { return true; });
  controller.Surveyed(survey);
  controller.Run();
  return {face.ms, face.landed};
}

inline Seeks Seek(const char* objectDir, const host::Survey& survey, const std::vector<host::ShowTarget>& targets) {
  return Ask<Seeker>(objectDir, survey, targets);
}

struct Target {
  uint64_t retrace;    // the frame it lands on
  std::string place;   // "1:15.4 in ObjectParade", "the frame before LandscapeScene (0:44.5)"
};

inline std::string TimeText(uint64_t retrace) { return host::ClockText(machine::RetraceEnd(retrace)); }

// Every 0.5 s and the frame before each step, each frame once, latest first.
inline std::vector<Target> Targets(const host::ShowMap& map) {
  std::vector<Target> targets;
  const uint64_t last = map.LastFrame().value_or(0);
  for (int half = 0;; ++half) {
    const uint64_t r = host::FirstFrameAtOrAfter(machine::FromSeconds(half * 0.5));
    if (r > last) break;
    targets.push_back({r, TimeText(r) + " in " + TimelineStepName(std::max(map.StepOfFrame(r), 0))});
  }
  for (int i = 0; i < TimelineSteps(); ++i)
    if (map.Step(i) && map.Step(i)->retrace > 0)
      targets.push_back({map.Step(i)->retrace - 1, "the frame before " + std::string(TimelineStepName(i)) + " (" +
                                                         TimeText(map.Step(i)->retrace - 1) + ")"});
  std::sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) { return a.retrace > b.retrace; });
  targets.erase(std::unique(targets.begin(), targets.end(),
                            [](const Target& a, const Target& b) { return a.retrace == b.retrace; }),
                targets.end());
  return targets;
}

struct Sweep {
  std::vector<Target> targets;
  std::vector<double> ms;   // each target's median over the rounds
  bool failed = false;      // a seek did not land, or not on its frame

  double Quantile(double q) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(q * double(sorted.size())))];
  }
  size_t Worst() const { return size_t(std::max_element(ms.begin(), ms.end()) - ms.begin()); }
  // "median 1.20 ms, p95 3.40 ms, worst 5.60 ms at 1:15.4 in ObjectParade, 169 targets"
  std::string Summary() const {
    char line[256];
    std::snprintf(line, sizeof line, "median %.2f ms, p95 %.2f ms, worst %.2f ms at %s, %zu targets", Quantile(0.5),
                  Quantile(0.95), ms[Worst()], targets[Worst()].place.c_str(), ms.size());
    return line;
  }
};

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

template <class Asker>
Sweep SweepOf(const char* objectDir, const host::Survey& survey, int rounds) {
  Sweep sweep;
  sweep.targets = Targets(survey.map);
  std::vector<host::ShowTarget> targets;
  for (const Target& t : sweep.targets) targets.push_back(host::ShowTarget::Frame(t.retrace));
  std::vector<std::vector<double>> each(targets.size());
  for (int round = 0; round < rounds; ++round) {
    const Seeks seeks = Ask<Asker>(objectDir, survey, targets);
    if (seeks.ms.size() != targets.size()) sweep.failed = true;
    for (size_t i = 0; i < seeks.ms.size() && i < each.size(); ++i) {
      if (seeks.landed[i] != sweep.targets[i].retrace) sweep.failed = true;
      each[i].push_back(seeks.ms[i]);
    }
  }
  for (const std::vector<double>& m : each) sweep.ms.push_back(Median(m));
  return sweep;
}

inline Sweep SeekSweep(const char* objectDir, const host::Survey& survey, int rounds) {
  return SweepOf<Seeker>(objectDir, survey, rounds);
}

inline Sweep PreviewSweep(const char* objectDir, const host::Survey& survey, int rounds) {
  return SweepOf<Previewer>(objectDir, survey, rounds);
}

}  // namespace seeksweep
