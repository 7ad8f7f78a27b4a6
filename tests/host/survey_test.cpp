// The survey made a slice at a time is the survey made in one go: each slice
// stops at the first keyframe it takes once its time is up, the next goes on
// from there, and the map and every keyframe, to its last byte, come out
// the same; a survey left unfinished goes on from where it stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "driver/timeline.h"
#include "host/controller/show_survey.h"
#include "machine/snapshot.h"

namespace {

using host::KeyframeSpacing;

host::Session Show() {
  host::Session s;
  s.seed = 1;
  return s;
}

// In frames, so that where the keyframes lie does not depend on the
// machine's speed.
constexpr KeyframeSpacing Every35Frames{0, 35};

// A pass leaves the scenes' globals as the show's end has them, and the
// scenes of the next pass set them before they read them. A survey made
// after a whole pass holds the same bytes as another made after one: this
// one is, and every test asks for it before it makes its own.
const host::Survey& InOneGo() {
  static const host::Survey survey = [] {
    host::SurveyShow(Show(), std::nullopt);
    return host::SurveyShow(Show(), Every35Frames);
  }();
  return survey;
}

void ExpectSameKeyframes(const host::Keyframes& got, const host::Keyframes& want) {
  ASSERT_EQ(got.List().size(), want.List().size());
  for (size_t i = 0; i < got.List().size(); ++i) {
    const host::Keyframe &g = got.List()[i], &w = want.List()[i];
    SCOPED_TRACE("keyframe " + std::to_string(i) + " in " + TimelineStepName(w.step));
    EXPECT_EQ(g.step, w.step);
    EXPECT_EQ(g.inside, w.inside);
    EXPECT_EQ(g.retrace, w.retrace);
    EXPECT_EQ(g.time, w.time);
    EXPECT_TRUE(machine::SnapshotBytes(g.snapshot) == machine::SnapshotBytes(w.snapshot)) << "the same machine";
  }
}

TEST(SurveySlices, OneKeyframeASliceMakeTheSurveyMadeInOneGo) {
  const host::Survey& whole = InOneGo();
  host::SurveySlices slices(Show(), Every35Frames);
  size_t sliced = 0;
  while (!slices.Slice(0)) {
    ++sliced;
    ASSERT_EQ(slices.Found().keyframes.List().size(), sliced) << "each slice stops at the keyframe it takes";
    ASSERT_FALSE(slices.Found().map.End()) << "not done before the end";
  }
  EXPECT_TRUE(slices.Done());
  EXPECT_EQ(slices.Found().code, 0);
  EXPECT_GT(sliced, size_t(TimelineSteps())) << "keyframes inside the steps too";
  EXPECT_TRUE(slices.Found().map == whole.map);
  ASSERT_TRUE(slices.Found().map.End());
  ExpectSameKeyframes(slices.Found().keyframes, whole.keyframes);
  EXPECT_TRUE(slices.Slice(0)) << "a survey done stays done";
}

// With no keyframes there is nowhere to go on from: the map is made in one slice.
TEST(SurveySlices, TheMapAloneIsOneSlice) {
  const host::Survey& whole = InOneGo();
  host::SurveySlices slices(Show(), std::nullopt);
  EXPECT_TRUE(slices.Slice(0));
  EXPECT_TRUE(slices.Found().map == whole.map);
  EXPECT_TRUE(slices.Found().keyframes.List().empty());
}

TEST(SurveySlices, GoOnFromASurveyLeftUnfinished) {
  const host::Survey& whole = InOneGo();
  host::SurveySlices first(Show(), Every35Frames);
  for (int i = 0; i < 30; ++i) ASSERT_FALSE(first.Slice(0));
  const host::Survey left = first.Found();
  ASSERT_FALSE(left.done);

  host::SurveySlices rest(Show(), Every35Frames, left);
  while (!rest.Slice(0)) {
  }
  EXPECT_TRUE(rest.Found().map == whole.map);
  ExpectSameKeyframes(rest.Found().keyframes, whole.keyframes);
  // The very keyframes taken before, not a survey started over.
  for (size_t i = 0; i < left.keyframes.List().size(); ++i)
    EXPECT_TRUE(rest.Found().keyframes.List()[i].snapshot.blocks == left.keyframes.List()[i].snapshot.blocks) << i;
}

// A face that wants its turns has one between every two slices, and inside
// a slice at the end of a frame whenever one is due: here, wanting them all
// the time, at every frame.
TEST(SurveySlices, AFaceThatWantsItsTurnsHasThemBetweenSlicesAndAtFrames) {
  struct Turns final : host::Clocks {
    size_t turns = 0;
    double WallSeconds() const override {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    double WorkSlice() const override { return 1e-9; }
    void Nap(double seconds) override {
      EXPECT_EQ(seconds, 0);
      ++turns;
    }
  } face;
  const host::Survey& whole = InOneGo();
  const host::Survey survey = host::SurveyShow(Show(), Every35Frames, &face);
  EXPECT_TRUE(survey.done);
  EXPECT_TRUE(survey.map == whole.map);
  ExpectSameKeyframes(survey.keyframes, whole.keyframes);
  const size_t frames = *whole.map.LastFrame() + 1;
  EXPECT_GE(face.turns, frames + survey.keyframes.List().size());
}

}  // namespace
