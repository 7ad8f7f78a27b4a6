// The viewer core over the real show, on a play clock that runs as fast as
// the test: a seek lands on the frame a straight run shows at that retrace
// and goes on with its sound from the same sample; requests that come
// together each count from where the one before lands; pause, seeks while
// paused, steps that begin on one frame, and the loop; the song's rows
// with each frame and the channels muted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "driver/timeline.h"
#include "host/controller/run_controller.h"
#include "host/controller/show_survey.h"
#include "host/sound_out.h"
#include "machine/clock.h"
#include "music/channel_mix.h"
#include "music/player_clock.h"
#include "tests/host/viewer_recorder.h"

namespace {

using host::Asked;
using host::FrameInfo;
using host::RunController;
using host::SeekTo;
using host::ShowTarget;
using host::StepIndex;
using host::ViewerAction;

using viewertest::ExpectAsStraight;
using viewertest::Landings;
using viewertest::Recorder;
using viewertest::Seen;
using viewertest::Session;
using viewertest::Straight;

TEST(Controller, AStraightRunShowsEveryFrameOnceInOrderWithItsStep) {
  const Recorder& s = Straight();
  ASSERT_EQ(s.frames.size(), 5315u);
  for (size_t i = 0; i < s.frames.size(); ++i) ASSERT_EQ(s.frames[i].info.retrace, i);
  EXPECT_EQ(s.frames.front().info.step, -1) << "start-up comes before the first step";
  EXPECT_EQ(s.frames.back().info.step, TimelineSteps() - 1);
  EXPECT_EQ(s.console, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
  EXPECT_EQ(s.jumps, 0);
}

// A viewer's run surveys the show after its first frame, with the machine
// put aside and back: the show goes on as if nothing had happened, and the
// status knows the show's length and steps from the second frame on.
TEST(Controller, AViewersRunIsTheStraightRunAndKnowsTheShowFromTheStart) {
  Recorder r;
  std::vector<host::ViewerStatus> seen;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.frames.size() <= 2) seen.push_back(rec.status);
  };
  RunController controller(Session(), r, r, nullptr, r.Console());
  EXPECT_EQ(controller.Run(), 0);
  ExpectAsStraight(r, 0, 5315);
  EXPECT_EQ(r.console, Straight().console);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[0].length) << "the first frame comes before the survey";
  ASSERT_TRUE(seen[1].length);
  EXPECT_NEAR(machine::ToSeconds(*seen[1].length), 75.929, 0.0005);
  EXPECT_EQ(seen[1].steps[size_t(StepIndex("LandscapeScene"))], controller.Map().Step(StepIndex("LandscapeScene"))->time);
  EXPECT_EQ(seen[1].seed, 1u);
  std::vector<int> begins, steps(static_cast<size_t>(TimelineSteps()));
  for (const host::Keyframe& k : controller.KeyframesTaken().List())
    if (!k.inside) begins.push_back(k.step);
  std::iota(steps.begin(), steps.end(), 0);
  EXPECT_EQ(begins, steps) << "a keyframe at each step's beginning";
}

// A face that wants its turns (the page) is surveyed a slice at a time in
// the waits between frames, as the show plays: the show is the straight
// run all the same, and its status learns the show's length as it goes.
TEST(Controller, AFaceThatWantsItsTurnsIsSurveyedBetweenFramesAsTheShowPlays) {
  Recorder r(true, 1e-4);
  std::vector<host::ViewerStatus> seen;
  r.afterFrame = [&](Recorder& rec) { seen.push_back(rec.status); };
  RunController controller(Session(), r, r, nullptr, r.Console());
  EXPECT_EQ(controller.Run(), 0);
  ExpectAsStraight(r, 0, 5315);
  EXPECT_EQ(r.console, Straight().console);
  const host::Survey& survey = controller.SurveyMade();
  ASSERT_TRUE(survey.done);
  EXPECT_TRUE(survey.map == host::SurveyShow(Session(), std::nullopt).map);
  EXPECT_GE(size_t(r.turns), survey.keyframes.List().size()) << "a turn after each slice";
  EXPECT_FALSE(seen[0].length) << "the first frame comes before the survey";
  const auto known = std::find_if(seen.begin(), seen.end(), [](const host::ViewerStatus& s) { return s.length; });
  ASSERT_NE(known, seen.end());
  EXPECT_GT(known - seen.begin(), 1) << "learnt after a few frames, as the slices went by";
  EXPECT_NEAR(machine::ToSeconds(*known->length), 75.929, 0.0005);
}

// A seek asked for before the survey has begun: a replay from power-on, with
// the face's turns on the way, lands on the straight run's frame, though
// the map does not know the step yet.
TEST(Controller, ASeekBeforeTheSurveyLandsOnTheStraightRunWithTurnsOnTheWay) {
  Recorder r(true, 1e-4);
  RunController controller(Session(), r, r, nullptr, r.Console());
  Landings landings;
  int turnsAsked = -1, turnsLanded = -1;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    if (rec.frames.size() == 1) {
      EXPECT_FALSE(controller.Map().Step(StepIndex("LandscapeScene")));
      rec.Ask(SeekTo(ShowTarget::Step(StepIndex("LandscapeScene"))));
      turnsAsked = rec.turns;
    }
    if (landings.at.size() == 1 && turnsLanded < 0) turnsLanded = rec.turns;
    if (!landings.at.empty() && rec.frames.size() == landings.at[0] + 141) rec.Quit();
  };
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_EQ(landings.Retraces(r), std::vector<uint64_t>{3120});
  ExpectAsStraight(r, landings.at[0], 140);
  EXPECT_GT(turnsLanded, turnsAsked) << "the replay gave the face its turns";
}

// A run that ends before its survey is done hands it to the next run of the
// session, which goes on with it from where it stopped.
TEST(Controller, ARunEndedBeforeItsSurveyIsDoneLeavesItToTheNext) {
  Recorder first(true, 1e-9);
  RunController one(Session(), first, first);
  first.atTurn = [&](Recorder& rec) {
    if (one.SurveyMade().keyframes.List().size() == 8) rec.Quit();
  };
  one.Run();
  const host::Survey left = one.SurveyMade();
  ASSERT_FALSE(left.done);
  ASSERT_FALSE(left.keyframes.List().empty());

  Recorder second(true, 1e-9);
  RunController two(Session(), second, second);
  two.Surveyed(left);
  EXPECT_EQ(two.Run(), 0);
  const host::Survey& survey = two.SurveyMade();
  ASSERT_TRUE(survey.done);
  EXPECT_TRUE(survey.map == host::SurveyShow(Session(), std::nullopt).map);
  ASSERT_GT(survey.keyframes.List().size(), left.keyframes.List().size());
  for (size_t i = 0; i < left.keyframes.List().size(); ++i)
    EXPECT_TRUE(survey.keyframes.List()[i].snapshot.blocks == left.keyframes.List()[i].snapshot.blocks)
        << "keyframe " << i << " is the one the first run took";
  ExpectAsStraight(second, 0, 5315);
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
  RunController controller(Session(), r, r, nullptr, r.Console());
  Landings landings;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    if (rec.jumps == 0 && rec.Last().retrace == c.requestAt) rec.Ask(SeekTo(c.target));
    if (!landings.at.empty() && rec.frames.size() == landings.at[0] + 141) rec.Quit();
  };
  EXPECT_EQ(controller.Run(), 0);
  ASSERT_EQ(r.jumps, 1);
  EXPECT_EQ(landings.Retraces(r), std::vector<uint64_t>{c.lands});
  ExpectAsStraight(r, landings.at[0], 140);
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

// Seeks back to places all over the show, each from the latest keyframe
// before it: a step's, or one inside a step's loop (every 35 frames of the
// loops here, so that where they lie does not depend on the machine's
// speed). Each lands on the straight run's frame and goes on with its frames
// and sound; the places are every 2.5 s and, around the second keyframe
// inside each long step, the frame it was taken in and the frame before.
TEST(Controller, SeeksFromKeyframesInsideTheStepsLandOnTheStraightRun) {
  const host::Survey survey = host::SurveyShow(Session(), host::KeyframeSpacing{0, 35});
  std::vector<uint64_t> targets;
  for (double s = 75; s >= 0; s -= 2.5) targets.push_back(host::FirstFrameAtOrAfter(machine::FromSeconds(s)));
  std::map<int, int> insideSeen;
  for (const host::Keyframe& k : survey.keyframes.List())
    if (k.inside && ++insideSeen[k.step] == 2) targets.insert(targets.end(), {k.retrace, k.retrace - 1});
  ASSERT_EQ(insideSeen.size(), 6u) << "the steps with keyframes inside";
  std::sort(targets.rbegin(), targets.rend());

  Recorder r;
  RunController controller(Session(), r, r);
  controller.Surveyed(survey);
  Landings landings;
  size_t next = 0;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    // After 30 frames of each landing (from frame 5 at first), the next place.
    const bool due = landings.at.empty() ? rec.Last().retrace == 5 : rec.frames.size() == landings.at.back() + 30;
    if (!due) return;
    if (next == targets.size()) return rec.Quit();
    rec.Ask(SeekTo(ShowTarget::Frame(targets[next++])));
  };
  controller.Run();
  ASSERT_EQ(landings.Retraces(r), targets);
  int fromInside = 0;
  for (size_t i = 0; i < landings.at.size(); ++i) {
    SCOPED_TRACE("a seek to frame " + std::to_string(targets[i]));
    const int k = survey.keyframes.For(ShowTarget::Frame(targets[i]));
    fromInside += k >= 0 && survey.keyframes[k].inside;
    ExpectAsStraight(r, landings.at[i], std::min<size_t>(29, Straight().frames.size() - targets[i]));
  }
  EXPECT_GT(fromInside, int(targets.size()) / 2) << "most of them from a keyframe inside a step";
}

TEST(Controller, BackThenForwardLandsOnTheSameFrame) {
  Recorder r;
  RunController controller(Session(), r, r);
  Landings landings;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    const uint64_t retrace = rec.Last().retrace;
    if (rec.jumps == 0 && retrace == 900) rec.Ask(SeekTo(ShowTarget::Seconds(5)));     // back
    if (rec.jumps == 1 && retrace == 400) rec.Ask(SeekTo(ShowTarget::Seconds(20)));    // forward
    if (rec.jumps == 2 && retrace == 1500) rec.Ask(SeekTo(ShowTarget::Seconds(20)));   // back again
    if (rec.jumps == 3 && retrace == 1450) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(landings.at.size(), 3u);
  EXPECT_EQ(r.frames[landings.at[1]].info.retrace, r.frames[landings.at[2]].info.retrace);
  EXPECT_EQ(r.frames[landings.at[1]].hash, r.frames[landings.at[2]].hash);
  for (size_t l : landings.at) ExpectAsStraight(r, l, 40);
}

// Each move is asked for at one frame of the straight show and lands where
// it should; the next move is asked for once the show has gone on a little
// from there.
struct MovesCase {
  const char* name;
  std::vector<std::pair<uint64_t, std::vector<host::Request>>> script;   // at a retrace: what is asked
  std::vector<uint64_t> lands;
};

void PrintTo(const MovesCase& c, std::ostream* os) { *os << c.name; }

class Moving : public ::testing::TestWithParam<MovesCase> {};

TEST_P(Moving, CountFromTheFrameOnScreenOrFromWhereTheMoveBeforeLands) {
  const MovesCase& c = GetParam();
  Recorder r;
  RunController controller(Session(), r, r);
  Landings landings;
  size_t next = 0;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    if (next < c.script.size() && size_t(rec.jumps) == next && rec.Last().retrace == c.script[next].first) {
      for (const host::Request& q : c.script[next].second) rec.Ask(q);
      ++next;
    }
    if (next == c.script.size() && size_t(rec.jumps) == next) rec.Quit();
  };
  controller.Run();
  EXPECT_EQ(landings.Retraces(r), c.lands);
  for (size_t l : landings.at) {
    const Seen& got = r.frames[l];
    EXPECT_EQ(got.hash, Straight().frames[got.info.retrace].hash) << "frame " << got.info.retrace;
    EXPECT_EQ(got.info.step, Straight().frames[got.info.retrace].info.step) << "frame " << got.info.retrace;
  }
}

const host::Request Left = Asked(ViewerAction::Back), Right = Asked(ViewerAction::Forward),
                    PageUp = Asked(ViewerAction::PreviousStep), PageDown = Asked(ViewerAction::NextStep);

INSTANTIATE_TEST_SUITE_P(
    Requests, Moving,
    ::testing::Values(
        // 1400 is displayed at 1401/70 s, so 5 s on is frame 1750; far back
        // is frame 0. Just into CaptionWait (1782) Page Up goes to
        // CaptionSetup, which begins on the same frame; 3.7 s into
        // SunriseCaption (1821) to its start; Page Down to BouncingBars.
        MovesCase{"OneAtATime",
                  {{1400, {Right}}, {1800, {SeekTo(ShowTarget::Seconds(-35))}}, {1792, {PageUp}}, {2082, {PageUp}},
                   {1900, {PageDown}}},
                  {1750, 0, 1782, 1821, 2427}},
        // Ten presses that arrive together go 50 s, each from where the one
        // before lands: 100 + 10 x 350 frames.
        MovesCase{"TenRightsInOneBatch", {{100, std::vector<host::Request>(10, Right)}}, {3600}},
        MovesCase{"RightsAndLeftsInOneBatch", {{2000, {Right, Right, Left, Right}}}, {2700}},
        // Thicket, CaptionSetup and CaptionWait all begin at 1782, and the
        // frame there is CaptionWait's: Page Up from it passes over the two
        // to Sky, Page Down from Sky stops there again, and from there goes
        // on to SunriseCaption.
        MovesCase{"StepsThatBeginOnOneFrame",
                  {{1830, {PageUp}}, {1782, {PageUp}}, {1719, {PageDown}}, {1782, {PageDown}}},
                  {1782, 1719, 1782, 1821}},
        MovesCase{"StepsInOneBatch", {{1750, {PageDown, PageDown, PageDown}}}, {2427}},
        MovesCase{"PageUpInOneBatch", {{2500, {PageUp, PageUp, PageUp}}}, {1719}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Controller, PauseHoldsTheClockAndResumesWithoutASkip) {
  Recorder r;
  RunController controller(Session(), r, r);
  machine::Time pausedAt = -1;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 500) {
      rec.Ask(ViewerAction::TogglePause);
      pausedAt = machine::Now();
    }
    if (rec.Last().retrace == 600) rec.Quit();
  };
  r.whilePaused = [&](Recorder& rec) {
    EXPECT_EQ(machine::Now(), pausedAt) << "the virtual clock stands";
    if (rec.pausedNaps == 50) rec.Ask(ViewerAction::TogglePause);
  };
  controller.Run();
  EXPECT_EQ(r.pausedNaps, 50);
  EXPECT_EQ(r.jumps, 0);
  ExpectAsStraight(r, 0, 600);   // every frame, none skipped or repeated
  EXPECT_GE(r.frames[501].wall - r.frames[500].wall, 50 * 0.01) << "the play clock stood while paused";
  EXPECT_LT(r.frames[503].wall - r.frames[502].wall, 2.0 / 70) << "and goes on at its pace after";
}

TEST(Controller, ASeekWhilePausedLandsAndStaysPaused) {
  Recorder r;
  RunController controller(Session(), r, r);
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 300 && rec.jumps == 0) rec.Ask(ViewerAction::TogglePause);
  };
  r.whilePaused = [&](Recorder& rec) {
    if (rec.pausedNaps == 3) rec.Ask(SeekTo(ShowTarget::Seconds(30)));
    if (rec.pausedNaps == 6) rec.Ask(ViewerAction::StartOver);
    if (rec.pausedNaps == 9) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(r.jumps, 2);
  ASSERT_EQ(r.frames.size(), 301u + 2u) << "each seek shows the frame it landed on, and no more";
  EXPECT_EQ(r.frames[301].info.retrace, 2099u);
  EXPECT_EQ(r.frames[302].info.retrace, 0u);
  EXPECT_TRUE(r.frames[301].paused && r.frames[302].paused);
  EXPECT_EQ(r.frames[301].hash, Straight().frames[2099].hash);
}

TEST(Controller, FrameStepsPauseAndGoOneFrameOnOrBack) {
  Recorder r;
  RunController controller(Session(), r, r);
  Landings landings;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    if (rec.jumps == 0 && rec.Last().retrace == 500) rec.Ask(ViewerAction::FrameForward);
  };
  r.whilePaused = [&](Recorder& rec) {
    if (rec.pausedNaps == 3) rec.Ask(ViewerAction::FrameBack);
    if (rec.pausedNaps == 6) rec.Ask(ViewerAction::FrameBack);
    if (rec.pausedNaps == 9) rec.Quit();
  };
  controller.Run();
  EXPECT_EQ(landings.Retraces(r), (std::vector<uint64_t>{501, 500, 499}));
  for (size_t l : landings.at) {
    EXPECT_TRUE(r.frames[l].paused);
    EXPECT_EQ(r.frames[l].hash, Straight().frames[r.frames[l].info.retrace].hash);
  }
}

TEST(Controller, TheSoundLevelChangesInStepsAndShowsForASecond) {
  Recorder r;
  RunController controller(Session(), r, r);
  std::vector<host::ViewerStatus> seen;
  r.afterFrame = [&](Recorder& rec) {
    const uint64_t retrace = rec.Last().retrace;
    if (retrace == 100)
      for (int i = 0; i < 4; ++i) rec.Ask(ViewerAction::Softer);
    if (retrace == 102) seen.push_back(rec.status);
    if (retrace == 102 + 75) seen.push_back(rec.status);   // over a second later
    if (retrace == 200) rec.Ask(ViewerAction::ToggleMute);
    if (retrace == 202) seen.push_back(rec.status);
    if (retrace == 300)
      for (int i = 0; i < 12; ++i) rec.Ask(ViewerAction::Louder);
    if (retrace == 302) seen.push_back(rec.status);
    if (retrace == 303) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].volume, 60);
  EXPECT_TRUE(seen[0].soundChanged);
  EXPECT_EQ(seen[1].volume, 60);
  EXPECT_FALSE(seen[1].soundChanged) << "shown for a second";
  EXPECT_TRUE(seen[2].muted && seen[2].soundChanged);
  EXPECT_EQ(seen[3].volume, 100) << "at most 100%";
  EXPECT_TRUE(seen[3].muted) << "the level does not unmute";
  EXPECT_EQ(r.level, 100) << "the sound output is told the level";
  EXPECT_TRUE(r.muted);
  ExpectAsStraight(r, 0, 300);   // the show's own sound never changes
}

// A move and anything asked with it: the status that comes next is the
// landing's, with the frame landed on, never one with the frame it leaves.
struct TogetherCase {
  const char* name;
  uint64_t askedAt;   // while playing, at this frame
  std::vector<ViewerAction> asked;
  uint64_t lands;
};

void PrintTo(const TogetherCase& c, std::ostream* os) { *os << c.name; }

class AskedTogether : public ::testing::TestWithParam<TogetherCase> {};

TEST_P(AskedTogether, TheNextStatusIsTheLandingsWithItsFrame) {
  const TogetherCase& c = GetParam();
  Recorder r;
  RunController controller(Session(), r, r);
  size_t mark = 0;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.jumps > 0 || rec.Last().retrace != c.askedAt) return;
    for (const ViewerAction a : c.asked) rec.Ask(a);
    mark = rec.told.size();
  };
  r.whilePaused = [&](Recorder& rec) {
    if (rec.jumps == 1) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(r.jumps, 1);
  ASSERT_GT(r.told.size(), mark);
  const host::ViewerStatus& next = r.told[mark];
  EXPECT_EQ(next.shown.retrace, c.lands);
  EXPECT_EQ(next.landings, r.told[mark - 1].landings + 1);
  EXPECT_TRUE(next.paused);
  EXPECT_EQ(r.frames.back().info.retrace, c.lands);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AskedTogether,
    ::testing::Values(
        // 1400 - 350 = 1050; 2500 is 1 s into BouncingBars (2427): Page Up
        // goes to the step before, SunriseCaption (1821).
        TogetherCase{"CommaWhilePlaying", 1400, {ViewerAction::FrameBack}, 1399},
        TogetherCase{"PeriodWhilePlaying", 1400, {ViewerAction::FrameForward}, 1401},
        TogetherCase{"SpaceLeft", 1400, {ViewerAction::TogglePause, ViewerAction::Back}, 1050},
        TogetherCase{"LeftSpace", 1400, {ViewerAction::Back, ViewerAction::TogglePause}, 1050},
        TogetherCase{"HomeSpace", 1400, {ViewerAction::StartOver, ViewerAction::TogglePause}, 0},
        TogetherCase{"PageUpSpace", 2500, {ViewerAction::PreviousStep, ViewerAction::TogglePause}, 1821}),
    [](const auto& info) { return std::string(info.param.name); });

// With --until the show ends there, and a viewer knows it from its second
// frame on: the length is the part played, and no step after it is marked.
TEST(Controller, AViewerWithAnEndKnowsTheLengthOfWhatItPlays) {
  Recorder r;
  std::vector<host::ViewerStatus> seen;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.frames.size() == 2) seen.push_back(rec.status);
  };
  RunController controller(Session(40), r, r);
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_EQ(r.frames.back().info.retrace, 2799u);
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_TRUE(seen[0].length);
  EXPECT_EQ(*seen[0].length, machine::FromSeconds(40));
  const int wireframe = StepIndex("WireframeScene"), landscape = StepIndex("LandscapeScene");
  EXPECT_EQ(seen[0].steps[size_t(wireframe)], controller.Map().Step(wireframe)->time) << "36.8 s, before the end";
  EXPECT_EQ(seen[0].steps[size_t(landscape)], -1) << "44.6 s, after it";
}

// Every pass starts as a fresh program does, at the song's first position,
// whatever the pass before left (a loop, a start over, a survey).
TEST(Controller, EveryPassStartsAtTheSongsFirstPosition) {
  struct Starts final : machine::Monitor {
    std::vector<std::string> lines;
    void OnEvent(std::string_view text) override {
      if (text == "start") lines.push_back(std::to_string(CurrentOrder) + ":" + std::to_string(CurrentRow));
    }
  } starts;
  Recorder r;
  host::Session session = Session();
  session.loop = true;
  RunController controller(session, r, r, &starts, r.Console());
  int passes = 0;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 0) ++passes;
    if (passes == 2 && rec.jumps == 0 && rec.Last().retrace == 2000) rec.Ask(ViewerAction::StartOver);
    if (rec.jumps == 1 && rec.Last().retrace == 10) rec.Quit();
  };
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_EQ(starts.lines, (std::vector<std::string>{"0:0", "0:0", "0:0"})) << "the first pass, the loop, Home";
}

// A run that nobody can seek in keeps no keyframe.
TEST(Controller, ARunOffTheClockTakesNoKeyframes) {
  Recorder r(false);
  RunController controller(Session(30), r, r);
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_TRUE(controller.KeyframesTaken().List().empty());
  EXPECT_TRUE(controller.Map().Step(StepIndex("Sky"))) << "it still maps the show";
}

// A session played again keeps the level and the mute its viewer set.
TEST(Controller, StartsAtTheSessionsSoundLevel) {
  Recorder r;
  host::Session session = Session();
  session.volume = 40;
  session.muted = true;
  RunController controller(session, r, r);
  std::vector<host::ViewerStatus> seen;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 0) seen.push_back(rec.status);
    if (rec.Last().retrace == 10) rec.Ask(ViewerAction::Louder);
    if (rec.Last().retrace == 12) seen.push_back(rec.status);
    if (rec.Last().retrace == 13) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].volume, 40);
  EXPECT_TRUE(seen[0].muted);
  EXPECT_FALSE(seen[0].soundChanged) << "nothing was changed in this run yet";
  EXPECT_EQ(seen[1].volume, 50);
  EXPECT_TRUE(seen[1].muted);
  EXPECT_EQ(r.level, 50) << "the sound output is told the level";
  EXPECT_TRUE(r.muted);
}

TEST(Controller, TheLoopStartsOverAndTheClosingLinesComeOnce) {
  Recorder r;
  host::Session session = Session();
  session.loop = true;
  RunController controller(session, r, r, nullptr, r.Console());
  int passes = 0;
  r.afterFrame = [&](Recorder& rec) {
    if (rec.Last().retrace == 0) ++passes;
    if (passes == 3 && rec.Last().retrace == 10) rec.Quit();
  };
  EXPECT_EQ(controller.Run(), 0);
  EXPECT_EQ(passes, 3);
  EXPECT_EQ(r.jumps, 0) << "a loop goes on, it does not jump";
  EXPECT_EQ(r.console, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
  ExpectAsStraight(r, 5315, 11);   // the second pass is the show again
  EXPECT_TRUE(r.status.loop);
}

TEST(Controller, ASeekPastTheEndEndsTheShowOrStartsItOver) {
  for (const bool loop : {false, true}) {
    Recorder r;
    host::Session session = Session();
    session.loop = loop;
    RunController controller(session, r, r, nullptr, r.Console());
    r.afterFrame = [&](Recorder& rec) {
      if (rec.Last().retrace == 4700 && rec.jumps == 0) rec.Ask(ViewerAction::NextStep);   // from the last step
      if (rec.jumps == 1 && rec.Last().retrace == 100) rec.Quit();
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
    EXPECT_NEAR(r.frames[4801].wall - r.frames[4701].wall, 100 / 70.0, 0.011) << "at the show's pace from there";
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
  RunController controller(session, r, r, &events);
  EXPECT_EQ(controller.Run(), 0);
  ASSERT_FALSE(r.frames.empty());
  EXPECT_EQ(r.frames.front().info.retrace, 2427u);
  EXPECT_EQ(r.frames.back().info.retrace, 2799u) << "--until 40 ends with frame 2799";
  ExpectAsStraight(r, 0, r.frames.size());
  ASSERT_GE(events.lines.size(), 2u);
  EXPECT_EQ(events.lines.front(), (std::pair<uint64_t, std::string>{2427, "begin BouncingBars"}));
  EXPECT_EQ(events.lines.back().second, "exit");
}

// --- The song seen: its rows and its channels ------------------------------

// A cell of the show's module as its bytes hold it: period, sample, effect
// and its value, from the file's own pattern data.
struct RawCell {
  unsigned period, sample, effect, parameter;
  bool operator==(const RawCell&) const = default;
};

RawCell ModuleCell(unsigned order, unsigned row, int channel) {
  constexpr size_t OrderListAt = 952, PatternsAt = 1084;
  const uint8_t* b = ModuleImage + PatternsAt + 1024 * size_t(ModuleImage[OrderListAt + order]) + 16 * row + 4 * channel;
  return {unsigned(b[0] & 15) << 8 | b[1], unsigned(b[0] & 0xF0) | b[2] >> 4, unsigned(b[2] & 15), b[3]};
}

// Each frame carries the song position the trace gives for it and the rows
// around it, as the module has them; read as the frame was made, they are
// still there after the closing has let the song go.
TEST(Controller, EachFrameCarriesTheRowsAroundItsSongPositionAsTheModuleHasThem) {
  struct Positions final : machine::Monitor {
    std::map<uint64_t, std::pair<unsigned, unsigned>> at;
    void OnFrame(uint64_t retrace) override { at[retrace] = {CurrentOrder, CurrentRow}; }
  } positions;
  Recorder r(false);
  RunController controller(Session(), r, r, &positions);
  ASSERT_EQ(controller.Run(), 0);
  ASSERT_EQ(r.frames.size(), 5315u);
  std::set<std::pair<unsigned, unsigned>> seen;
  for (const Seen& f : r.frames) {
    const FrameInfo& info = f.info;
    ASSERT_EQ(std::pair(info.order, info.row), positions.at[info.retrace]) << "frame " << info.retrace;
    seen.insert({info.order, info.row});
    for (int i = 0; i < host::RowsNear::Count; ++i) {
      const int row = int(info.row) + i - host::RowsNear::Around;
      const std::optional<SongRow>& near = info.rows.rows[size_t(i)];
      ASSERT_EQ(near.has_value(), row >= 0 && row < 64) << "frame " << info.retrace << ", row " << row;
      if (!near) continue;
      ASSERT_EQ(near->order, info.order);
      ASSERT_EQ(near->row, unsigned(row));
      for (int c = 0; c < 4; ++c) {
        const PatternCell& cell = near->cells[size_t(c)];
        ASSERT_EQ((RawCell{cell.Period, cell.Sample, cell.Effect, cell.Parameter}), ModuleCell(info.order, unsigned(row), c))
            << "order " << info.order << ", row " << row << ", channel " << c + 1;
      }
    }
  }
  EXPECT_GT(seen.size(), 500u) << "positions all over the song";
  const FrameInfo& last = r.frames.back().info;
  EXPECT_EQ(host::RowsNear::At(last.order, last.row), host::RowsNear{}) << "the song is gone after the closing";
  EXPECT_TRUE(last.rows.rows[host::RowsNear::Around]) << "the last frame keeps its rows";
}

// --mute and the keys meet in one state, the card's, which the status
// carries and its line names; a held key repeats no toggle, and no frame
// changes.
TEST(Controller, TheChannelsKeysMuteSoloAndHearAllInTheStateTheStatusCarries) {
  using A = ViewerAction;
  struct Step {
    uint64_t at;   // the retrace after which it is asked
    host::Request asked;
    unsigned muted;
    const char* line;   // the end of the status line
  };
  const Step steps[] = {
      {10, Asked(A::MuteChannel1), 0b0101, "seed 1 - muted 1,3"},
      {14, Asked(A::MuteChannel3), 0b0001, "seed 1 - muted 1"},
      {18, Asked(A::SoloChannel2), 0b1101, "seed 1 - muted 1,3,4"},
      {22, Asked(A::SoloChannel2), 0b0000, "seed 1"},
      {26, Asked(A::MuteChannel4, true), 0b0000, "seed 1"},
      {30, Asked(A::MuteChannel4), 0b1000, "seed 1 - muted 4"},
      {34, Asked(A::HearAllChannels), 0b0000, "seed 1"},
  };
  Recorder r;
  host::Session session = Session();
  session.channelsMuted = 0b0100;   // --mute 3
  RunController controller(session, r, r);
  std::vector<std::pair<unsigned, unsigned>> states;   // the status's and the card's, two frames after each
  r.afterFrame = [&](Recorder& rec) {
    const uint64_t retrace = rec.Last().retrace;
    if (retrace == 2) states.emplace_back(rec.status.channelsMuted, MutedChannels());
    for (const Step& s : steps) {
      if (retrace == s.at) rec.Ask(s.asked);
      if (retrace == s.at + 2) {
        states.emplace_back(rec.status.channelsMuted, MutedChannels());
        const std::string line = host::StatusText(rec.status);
        EXPECT_EQ(line.substr(line.size() - std::string(s.line).size()), s.line) << "after frame " << s.at;
      }
    }
    if (retrace == 40) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(states.size(), std::size(steps) + 1);
  EXPECT_EQ(states[0], std::pair(0b0100u, 0b0100u)) << "as --mute 3 set it";
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(states[i + 1], std::pair(steps[i].muted, steps[i].muted)) << "after frame " << steps[i].at;
  for (const Seen& f : r.frames) ASSERT_EQ(f.hash, Straight().frames[f.info.retrace].hash) << "frame " << f.info.retrace;
}

// The card's mixing is the host's, not the show's: a seek back, which
// restores a keyframe, and the loop, which powers the machine on again, keep
// the channel muted, and from there the sound is that of a run muted from
// its start.
TEST(Controller, ASeekOrTheLoopKeepsTheChannelsMuted) {
  Recorder muted(false);
  host::Session quiet = Session();
  quiet.channelsMuted = 0b0010;
  EXPECT_EQ(RunController(quiet, muted, muted).Run(), 0);

  Recorder r;
  host::Session session = Session();
  session.loop = true;
  RunController controller(session, r, r);
  Landings landings;
  const ShowTarget back = ShowTarget::Seconds(5);
  int passes = 0;
  size_t secondPass = 0;
  r.afterFrame = [&](Recorder& rec) {
    landings.Note(rec);
    const uint64_t retrace = rec.Last().retrace;
    if (retrace == 0 && ++passes == 2) secondPass = rec.frames.size() - 1;
    if (passes == 1 && rec.jumps == 0 && retrace == 900) rec.Ask(ViewerAction::MuteChannel2);
    if (passes == 1 && rec.jumps == 0 && retrace == 1000) {
      EXPECT_GE(controller.KeyframesTaken().For(back), 0) << "a keyframe restored";
      rec.Ask(SeekTo(back));
    }
    if (passes == 2 && retrace == 100) rec.Quit();
  };
  controller.Run();
  ASSERT_EQ(landings.at.size(), 1u);
  ASSERT_EQ(passes, 2);
  EXPECT_EQ(r.status.channelsMuted, 0b0010u);
  ExpectAsStraight(r, landings.at[0], 140, muted);
  ExpectAsStraight(r, secondPass, 100, muted);
}

}  // namespace
