// The run controller over the real show, on the virtual clock: a seek lands
// on the frame a straight run shows at that retrace and goes on with its
// sound from the same sample; pause, seeks while paused and the loop.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/timeline.h"
#include "host/controller/run_controller.h"
#include "machine/clock.h"

namespace {

using host::FrameInfo;
using host::RunController;
using host::ShowTarget;
using host::StepIndex;

// A frame by its pixels and DAC (FNV-1a): equal frames give equal PNGs.
uint64_t FrameHash(const uint8_t* pixels, const machine::Palette& dac) {
  uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(pixels, 64000);
  mix(dac.data(), dac.size());
  return h;
}

struct Seen {
  FrameInfo info;
  double at;   // on the play clock
  uint64_t hash;
  size_t samplesBefore;   // samples delivered before this frame
  bool paused;
};

// Records what it is given; a script runs after each frame and while paused.
class Recorder final : public host::ShowOutput {
 public:
  RunController* controller = nullptr;
  std::function<void(Recorder&)> afterFrame, whilePaused;
  std::vector<Seen> frames;
  std::vector<int16_t> sound;
  std::string console;
  int jumps = 0, pausedWaits = 0;
  bool quit = false;

  void Frame(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac) override {
    frames.push_back({info, at, FrameHash(pixels, dac), sound.size() / 2, controller && controller->Paused()});
    if (afterFrame) afterFrame(*this);
  }
  void Sound(const int16_t* samples, size_t n) override { sound.insert(sound.end(), samples, samples + 2 * n); }
  bool Poll(std::vector<uint16_t>&) override { return !quit; }
  // The play clock when the show jumps: a value of its own for each jump.
  double Jump() override { return 1000.0 * ++jumps; }
  void WaitWhilePaused() override {
    ++pausedWaits;
    if (whilePaused) whilePaused(*this);
  }
  bool Console(std::string_view text) override {
    console += text;
    return true;
  }
  const FrameInfo& Last() const { return frames.back().info; }
};

host::Session Session(double until = 0) {
  host::Session s;
  s.seed = 1;
  if (until > 0) s.until = until;
  return s;
}

// One straight run of the whole show, shared by the tests.
const Recorder& Straight() {
  static const Recorder straight = [] {
    Recorder r;
    RunController c(Session(), r);
    r.controller = &c;
    EXPECT_EQ(c.Run(), 0);
    r.controller = nullptr;
    return r;
  }();
  return straight;
}

// The frames and sound from the first frame after `from` in the recording on
// equal the straight run's at the same retraces and samples.
void ExpectAsStraight(const Recorder& r, size_t from, size_t count) {
  const Recorder& s = Straight();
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

TEST(Controller, AStraightRunShowsEveryFrameOnceInOrderWithItsStep) {
  const Recorder& s = Straight();
  ASSERT_EQ(s.frames.size(), 5315u);
  for (size_t i = 0; i < s.frames.size(); ++i) ASSERT_EQ(s.frames[i].info.retrace, i);
  EXPECT_EQ(s.frames.front().info.step, -1) << "start-up comes before the first step";
  EXPECT_EQ(s.frames.back().info.step, TimelineSteps() - 1);
  EXPECT_EQ(s.console, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
}

struct SeekCase {
  const char* name;
  uint64_t requestAt;   // retrace after which the seek is asked for
  ShowTarget target;
  uint64_t lands;       // the retrace landed on
};

void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

class Seeking : public ::testing::TestWithParam<SeekCase> {};

TEST_P(Seeking, LandsOnTheStraightRunsFrameAndSound) {
  const SeekCase& c = GetParam();
  Recorder r;
  RunController controller(Session(), r);
  r.controller = &controller;
  size_t landedAt = 0;
  r.afterFrame = [&](Recorder& rec) {
    const uint64_t retrace = rec.Last().retrace;
    if (rec.jumps == 0 && retrace == c.requestAt) controller.Seek(c.target);
    if (rec.jumps == 1 && landedAt == 0) landedAt = rec.frames.size() - 1;
    if (landedAt && rec.frames.size() > landedAt + 140) rec.quit = true;
  };
  EXPECT_EQ(controller.Run(), 0);
  ASSERT_EQ(r.jumps, 1);
  EXPECT_EQ(r.frames[landedAt].info.retrace, c.lands);
  ExpectAsStraight(r, landedAt, 140);
  EXPECT_EQ(r.console, "") << "the user ended it early";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Seeking,
    ::testing::Values(
        // Frame n is displayed at (n + 1) / 70 s: 10 s is frame 699's moment.
        SeekCase{"ForwardToATime", 100, ShowTarget::Seconds(10), 699},
        SeekCase{"BackToATime", 2000, ShowTarget::Seconds(10), 699},
        SeekCase{"BetweenTwoFrames", 100, ShowTarget::Seconds(10.001), 700},
        SeekCase{"ToTheStart", 300, ShowTarget::Seconds(0), 0},
        SeekCase{"ForwardToAStep", 100, ShowTarget::Step(StepIndex("LandscapeScene")), 3120},
        SeekCase{"BackToAStep", 4000, ShowTarget::Step(StepIndex("SunriseCaption")), 1821},
        SeekCase{"BackToTheStepRunning", 1900, ShowTarget::Step(StepIndex("SunriseCaption")), 1821},
        SeekCase{"ToTheLastStep", 10, ShowTarget::Step(StepIndex("ObjectParade")), 4634}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Controller, BackThenForwardLandsOnTheSameFrame) {
  Recorder r;
  RunController controller(Session(), r);
  r.controller = &controller;
  std::vector<size_t> landings;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.jumps > int(landings.size())) landings.push_back(rec.frames.size() - 1);
    const uint64_t retrace = rec.Last().retrace;
    if (rec.jumps == 0 && retrace == 900) controller.Seek(ShowTarget::Seconds(5));      // back
    if (rec.jumps == 1 && retrace == 400) controller.Seek(ShowTarget::Seconds(20));     // forward
    if (rec.jumps == 2 && retrace == 1500) controller.Seek(ShowTarget::Seconds(20));    // back again
    if (rec.jumps == 3 && retrace == 1450) rec.quit = true;
  };
  controller.Run();
  ASSERT_EQ(landings.size(), 3u);
  EXPECT_EQ(r.frames[landings[1]].info.retrace, r.frames[landings[2]].info.retrace);
  EXPECT_EQ(r.frames[landings[1]].hash, r.frames[landings[2]].hash);
  for (size_t l : landings) ExpectAsStraight(r, l, 40);
}

TEST(Controller, RelativeMovesCountFromTheFrameOnScreen) {
  Recorder r;
  RunController controller(Session(), r);
  r.controller = &controller;
  std::vector<uint64_t> landed;
  r.afterFrame = [&](Recorder& rec) {
    const FrameInfo shown = rec.Last();
    if (rec.jumps > int(landed.size())) landed.push_back(shown.retrace);
    if (rec.jumps == 0 && shown.retrace == 1400) controller.SeekBy(shown, 5);         // ParticleRain + 5 s
    if (rec.jumps == 1 && shown.retrace == 1800) controller.SeekBy(shown, -60);       // before the start
    if (rec.jumps == 2 && shown.retrace == 1792) controller.PreviousStep(shown);  // just into CaptionWait
    if (rec.jumps == 3 && shown.retrace == 2082) controller.PreviousStep(shown);  // well into SunriseCaption
    if (rec.jumps == 4 && shown.retrace == 1900) controller.NextStep(shown);
    if (rec.jumps == 5) rec.quit = true;
  };
  controller.Run();
  // 1400 is displayed at 1401/70 s, so 5 s on is frame 1750; far back is
  // frame 0. Thicket, CaptionSetup and CaptionWait all begin at 1782: just
  // into CaptionWait, Page Up goes to CaptionSetup; 261 frames (3.7 s) into
  // SunriseCaption (1821) it goes to its start; Page Down to BouncingBars.
  EXPECT_EQ(landed, (std::vector<uint64_t>{1750, 0, 1782, 1821, 2427}));
}

TEST(Controller, PauseHoldsTheClockAndResumesWithoutASkip) {
  Recorder r;
  RunController controller(Session(), r);
  r.controller = &controller;
  machine::Time pausedAt = -1;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 500) {
      controller.TogglePause();
      pausedAt = machine::Now();
    }
    if (rec.Last().retrace == 600) rec.quit = true;
  };
  r.whilePaused = [&](Recorder& rec) {
    EXPECT_EQ(machine::Now(), pausedAt) << "the virtual clock stands";
    if (rec.pausedWaits == 50) controller.TogglePause();
  };
  controller.Run();
  EXPECT_EQ(r.pausedWaits, 50);
  EXPECT_EQ(r.jumps, 0);
  ExpectAsStraight(r, 0, 600);   // every frame, none skipped or repeated
}

TEST(Controller, ASeekWhilePausedLandsAndStaysPaused) {
  Recorder r;
  RunController controller(Session(), r);
  r.controller = &controller;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 300 && rec.jumps == 0) controller.TogglePause();
  };
  r.whilePaused = [&](Recorder& rec) {
    if (rec.pausedWaits == 3) controller.Seek(ShowTarget::Seconds(30));
    if (rec.pausedWaits == 6) controller.StartOver();
    if (rec.pausedWaits == 9) rec.quit = true;
  };
  controller.Run();
  ASSERT_EQ(r.jumps, 2);
  ASSERT_EQ(r.frames.size(), 301u + 2u) << "each seek shows the frame it landed on, and no more";
  EXPECT_EQ(r.frames[301].info.retrace, 2099u);
  EXPECT_EQ(r.frames[302].info.retrace, 0u);
  EXPECT_TRUE(r.frames[301].paused && r.frames[302].paused);
  EXPECT_EQ(r.frames[301].hash, Straight().frames[2099].hash);
}

TEST(Controller, TheLoopStartsOverAndTheClosingLinesComeOnce) {
  Recorder r;
  host::Session session = Session();
  session.loop = true;
  RunController controller(session, r);
  r.controller = &controller;
  int passes = 0;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 0) ++passes;
    if (passes == 3 && rec.Last().retrace == 10) rec.quit = true;
  };
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(r.jumps, 0) << "a loop goes on, it does not jump";
  EXPECT_EQ(r.console, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
  ExpectAsStraight(r, 5315, 11);   // the second pass is the show again
}

TEST(Controller, ASeekPastTheEndEndsTheShowOrStartsItOver) {
  for (const bool loop : {false, true}) {
    Recorder r;
    host::Session session = Session();
    session.loop = loop;
    RunController controller(session, r);
    r.controller = &controller;
    r.afterFrame = [&](Recorder& rec) {
      if (rec.Last().retrace == 4700 && rec.jumps == 0) controller.NextStep(rec.Last());   // from the last step
      if (rec.jumps == 1 && rec.Last().retrace == 100) rec.quit = true;
    };
    EXPECT_EQ(controller.Run(), 0);
    EXPECT_EQ(r.jumps, 1) << "what was queued for the old place is dropped";
    EXPECT_EQ(r.console, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
    ASSERT_EQ(r.frames[4700].info.retrace, 4700u);
    if (!loop) {
      EXPECT_EQ(r.frames.size(), 4701u);
      continue;
    }
    ASSERT_EQ(r.frames.size(), 4701u + 101u);
    ExpectAsStraight(r, 4701, 101);   // the show again from its first frame
    EXPECT_EQ(r.frames[4701].at, 1000.0) << "landed on at the play clock's moment";
    EXPECT_NEAR(r.frames[4801].at - r.frames[4701].at, 100 / 70.0, 1e-9);
  }
}

TEST(Controller, StartsFromATargetAndTracesOnlyFromThere) {
  struct Events final : machine::Monitor {
    std::vector<std::pair<uint64_t, std::string>> lines;
    void OnEvent(std::string_view text) override { lines.emplace_back(machine::RetracesEnded(), text); }
  } events;
  Recorder r;
  host::Session session = Session(40);
  session.from = ShowTarget::Step(StepIndex("BouncingBars"));
  RunController controller(session, r, &events);
  r.controller = &controller;
  EXPECT_EQ(controller.Run(), 0);
  ASSERT_FALSE(r.frames.empty());
  EXPECT_EQ(r.frames.front().info.retrace, 2427u);
  EXPECT_EQ(r.frames.back().info.retrace, 2799u) << "--until 40 ends with frame 2799";
  ExpectAsStraight(r, 0, r.frames.size());
  ASSERT_GE(events.lines.size(), 2u);
  EXPECT_EQ(events.lines.front(), (std::pair<uint64_t, std::string>{2427, "begin BouncingBars"}));
  EXPECT_EQ(events.lines.back().second, "exit");
}

}  // namespace
