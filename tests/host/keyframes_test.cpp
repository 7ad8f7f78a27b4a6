// The keyframes a viewer's survey takes: one as each step begins, and
// inside the long steps as often as their spacing says (in frames here, so
// that where they lie does not depend on the machine's speed); the one a
// seek restores; what they hold together.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "driver/timeline.h"
#include "host/controller/show_survey.h"

namespace {

using host::Keyframe;
using host::KeyframeSpacing;
using host::ShowTarget;
using host::StepIndex;

host::Session Show() {
  host::Session s;
  s.seed = 1;
  return s;
}

const host::Survey& Every70Frames() {
  static const host::Survey survey = host::SurveyShow(Show(), KeyframeSpacing{0, 70});
  return survey;
}

TEST(Keyframes, InsideAStepTheyComeOnceTheSpacingHasGoneBy) {
  const auto& list = Every70Frames().keyframes.List();
  std::map<std::string, int> begins, inside;
  for (size_t i = 0; i < list.size(); ++i) {
    const Keyframe& k = list[i];
    ++(k.inside ? inside : begins)[TimelineStepName(k.step)];
    if (!k.inside) continue;
    ASSERT_GT(i, 0u);
    // The first pass of the loop at least 70 frames on: a landscape pass
    // lasts up to three frames.
    EXPECT_GE(k.retrace, list[i - 1].retrace + 70) << TimelineStepName(k.step) << " at frame " << k.retrace;
    EXPECT_LE(k.retrace, list[i - 1].retrace + 72) << TimelineStepName(k.step) << " at frame " << k.retrace;
  }
  EXPECT_EQ(begins.size(), size_t(TimelineSteps()));
  for (const auto& [step, n] : begins) EXPECT_EQ(n, 1) << step;
  EXPECT_EQ(inside, (std::map<std::string, int>{{"LandscapeScene", 13},
                                                 {"ObjectOverPicture", 6},
                                                 {"ObjectParade", 9},
                                                 {"OpeningScene", 16},
                                                 {"SunriseCaption", 8},
                                                 {"WireframeScene", 6}}));

  // A replay that never runs long enough takes none inside the steps.
  const host::Survey slow = host::SurveyShow(Show(), KeyframeSpacing{1e9, 0});
  EXPECT_EQ(slow.keyframes.List().size(), size_t(TimelineSteps()));
}

struct ForCase {
  const char* name;
  ShowTarget target;
  // The keyframe expected: the latest one taken in this step, inside it or
  // as it began, at or before this frame.
  const char* step;
  bool inside;
  uint64_t atOrBefore;
};

void PrintTo(const ForCase& c, std::ostream* os) { *os << c.name; }

class KeyframeFor : public ::testing::TestWithParam<ForCase> {};

TEST_P(KeyframeFor, IsTheLatestFromWhichAPassReachesTheTarget) {
  const ForCase& c = GetParam();
  const host::Keyframes& keyframes = Every70Frames().keyframes;
  int expected = -1;
  for (int i = 0; i < int(keyframes.List().size()); ++i) {
    const Keyframe& k = keyframes[i];
    if (TimelineStepName(k.step) == std::string(c.step) && k.inside == c.inside && k.retrace <= c.atOrBefore)
      expected = i;
  }
  ASSERT_GE(expected, 0);
  EXPECT_EQ(keyframes.For(c.target), expected);
}

// The parade begins at frame 4634, its first keyframe inside at 4704; the
// steps 8 to 10 all begin at frame 1782.
INSTANTIATE_TEST_SUITE_P(
    Targets, KeyframeFor,
    ::testing::Values(
        ForCase{"TheFrameOfOneInside", ShowTarget::Frame(4704), "ObjectParade", true, 4704},
        ForCase{"TheFrameBeforeIt", ShowTarget::Frame(4703), "ObjectParade", false, 4634},
        ForCase{"AStepNotItsLoop", ShowTarget::Step(StepIndex("ObjectParade")), "ObjectParade", false, 4634},
        ForCase{"AStepOfThoseOnOneFrame", ShowTarget::Step(StepIndex("CaptionSetup")), "CaptionSetup", false, 1782},
        ForCase{"TheFrameWhereThreeBegin", ShowTarget::Frame(1782), "CaptionWait", false, 1782},
        ForCase{"TheEnd", ShowTarget::End(), "ObjectParade", true, 5314}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Keyframes, BeforeTheFirstStepThereIsNone) {
  EXPECT_EQ(Every70Frames().keyframes.For(ShowTarget::Frame(30)), -1) << "power-on: the first step begins at 31";
}

// Neighbours hold much the same memory: the heap's patterns and Pages, the
// object files, the zeros; each block is kept once.
TEST(Keyframes, NeighboursShareWhatTheyHoldInCommon) {
  host::Keyframes keyframes = Every70Frames().keyframes;
  const size_t count = keyframes.List().size(), bytes = keyframes.Bytes();
  const size_t whole = machine::SnapshotBytes(keyframes.List().back().snapshot).size();
  EXPECT_LT(bytes, count * whole / 4) << count << " keyframes of " << whole << " bytes";
  keyframes.Add(Every70Frames().keyframes);
  EXPECT_EQ(keyframes.List().size(), count) << "a second copy of each adds nothing";
  EXPECT_EQ(keyframes.Bytes(), bytes);
}

}  // namespace
