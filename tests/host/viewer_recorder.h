// What the viewer core's tests share: a face and a silent sound output
// that record what the core shows and gives them, on a play clock that runs
// as fast as the test, and one straight run of the show to hold them to.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/controller/run_controller.h"
#include "host/sound_out.h"
#include "tests/support/frame_hash.h"

namespace viewertest {

struct Seen {
  host::FrameInfo info;
  double wall;            // when it was shown, on the face's clock
  uint64_t hash;
  size_t samplesBefore;   // samples played before this frame
  bool paused;
};

// A preview the core gave the face.
struct Previewed {
  host::FrameInfo info;
  size_t afterFrames;   // frames shown before it
  uint64_t hash;
};

// A face and a silent sound output whose wall clock moves only when the core
// naps, so the show runs as fast as the machine allows and every frame is
// due when it comes. It records what it is shown and given; a script runs
// after each frame, at each nap while paused and at each turn, and asks for
// what the test wants at the core's next look.
class Recorder final : public host::Face, public host::SoundOut {
 public:
  // clocked: on the play clock, as a viewer is; off it, as a capture is.
  // workSlice: as the page, it wants a turn once the core has worked that
  // long, and its wall clock moves with the work done too.
  explicit Recorder(bool clocked = true, double workSlice = 0) : clocked_(clocked), workSlice_(workSlice) {}
  std::function<void(Recorder&)> afterFrame, whilePaused, atTurn;
  std::vector<Seen> frames;
  std::vector<Previewed> previews;
  std::vector<int16_t> sound;
  std::string console;
  host::ViewerStatus status;             // the last one shown
  std::vector<host::ViewerStatus> told;  // every one, in order
  int jumps = 0, pausedNaps = 0, turns = 0;
  // The sound level it is heard at.
  int level = -1;
  bool muted = false;
  double napCap = 0;   // the longest nap, if any
  double lead = 0;     // how far ahead of the frame shown the show may run

  void Ask(const host::Request& r) {
    if (r.action == host::ViewerAction::Quit) quitting_ = true;
    asked_.push_back(r);
  }
  void Ask(host::ViewerAction action) { Ask(host::Asked(action)); }
  void Quit() { Ask(host::Asked(host::ViewerAction::Quit)); }
  const host::FrameInfo& Last() const { return frames.back().info; }

  void Present(const host::FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override {
    frames.push_back({info, wall_, testsupport::FrameHash(pixels, dac), sound.size() / 2, status.paused});
    if (afterFrame) afterFrame(*this);
  }
  void Queue(const int16_t* samples, size_t n) override { sound.insert(sound.end(), samples, samples + 2 * n); }
  void Listen(host::Requests& requests, std::vector<uint16_t>&) override {
    requests.insert(requests.end(), asked_.begin(), asked_.end());
    asked_.clear();
  }
  void ShowStatus(const host::ViewerStatus& s) override {
    status = s;
    told.push_back(s);
  }
  void ShowPreview(const host::FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override {
    previews.push_back({info, frames.size(), testsupport::FrameHash(pixels, dac)});
  }
  bool OnTheClock() const override { return clocked_; }
  double WallSeconds() const override {
    if (workSlice_ == 0) return wall_;
    return wall_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  double WorkSlice() const override { return workSlice_; }
  // At least a microsecond, as a real nap is never shorter than asked;
  // at most napCap, as a face's nap ends early on its user's input.
  void Nap(double seconds) override {
    wall_ += std::max(napCap > 0 ? std::min(seconds, napCap) : seconds, 1e-6);
    if (seconds == 0) {
      ++turns;
      if (atTurn) atTurn(*this);
    }
    if (!status.paused) return;
    ++pausedNaps;
    if (whilePaused) whilePaused(*this);
  }
  double Lead() const override { return lead; }
  // The play clock jumps: a seek landed (or the user quit).
  void Drop() override { jumps += !quitting_; }
  void Level(int percent, bool m) override {
    level = percent;
    muted = m;
  }

  host::ConsoleSink Console() {
    return [this](std::string_view text) {
      console += text;
      return true;
    };
  }

 private:
  bool clocked_;
  double workSlice_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  host::Requests asked_;
  double wall_ = 0;
  bool quitting_ = false;
};

inline host::Session Session(double until = 0) {
  host::Session s;
  s.seed = 1;
  if (until > 0) s.until = until;
  return s;
}

// One straight run of the whole show, shared by the tests: off the clock, so
// that nothing is surveyed in the middle of it and no keyframe is restored.
inline const Recorder& Straight() {
  static const Recorder straight = [] {
    Recorder r(false);
    host::RunController c(Session(), r, r, nullptr, r.Console());
    EXPECT_EQ(c.Run(), 0);
    return r;
  }();
  return straight;
}

// The frames and sound from the first frame after `from` in the recording on
// equal the straight run's (or another's) at the same retraces and samples.
inline void ExpectAsStraight(const Recorder& r, size_t from, size_t count, const Recorder& s = Straight()) {
  ASSERT_LT(from, r.frames.size());
  const uint64_t landed = r.frames[from].info.retrace;
  ASSERT_LE(landed + count, s.frames.size());
  for (size_t i = 0; i < count && from + i < r.frames.size(); ++i) {
    const Seen& got = r.frames[from + i];
    const Seen& want = s.frames[landed + i];
    ASSERT_EQ(got.info.retrace, want.info.retrace);
    ASSERT_EQ(got.hash, want.hash) << "frame " << got.info.retrace;
    ASSERT_EQ(got.info.step, want.info.step);
    ASSERT_EQ(got.info.order, want.info.order);
    ASSERT_EQ(got.info.row, want.info.row);
  }
  // The sound goes on from the sample of the moment landed on.
  const size_t base = r.frames[from].samplesBefore, straightBase = s.frames[landed].samplesBefore;
  const size_t n = std::min(r.sound.size() - 2 * base, 2 * (s.frames[landed + count - 1].samplesBefore - straightBase));
  ASSERT_GT(n, 0u);
  EXPECT_EQ(0, std::memcmp(r.sound.data() + 2 * base, s.sound.data() + 2 * straightBase, n * sizeof(int16_t)));
}

// The retrace of each frame a seek landed on, in order.
struct Landings {
  std::vector<size_t> at;   // indexes into the recording
  void Note(const Recorder& r) {
    if (r.jumps > int(at.size())) at.push_back(r.frames.size() - 1);
  }
  std::vector<uint64_t> Retraces(const Recorder& r) const {
    std::vector<uint64_t> out;
    for (size_t i : at) out.push_back(r.frames[i].info.retrace);
    return out;
  }
};

}  // namespace viewertest
