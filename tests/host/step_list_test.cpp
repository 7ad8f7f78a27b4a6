// The list of steps a viewer opens: the steps known to begin within the
// show with their titles and times, the one shown marked; what its keys
// and the pointer choose and where a jump goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/timeline.h"
#include "host/controller/step_list.h"

namespace {

using host::StepList;

// A show whose steps 0, 4, 15 and 16 are known to begin at 0.4 s, 19.2 s,
// 44.6 s and 58.6 s, showing the frame at 50 s in the landscape.
host::ViewerStatus Status() {
  host::ViewerStatus s;
  s.steps.assign(size_t(TimelineSteps()), -1);
  s.steps[0] = machine::FromSeconds(0.443);
  s.steps[4] = machine::FromSeconds(19.157);
  s.steps[15] = machine::FromSeconds(44.571);
  s.steps[16] = machine::FromSeconds(58.561);
  s.shown.step = 15;
  s.shown.time = machine::FromSeconds(50);
  return s;
}

TEST(StepEntries, AreTheStepsKnownWithTheirTitlesAndTimes) {
  const host::ViewerStatus s = Status();
  const std::vector<host::StepEntry> entries = host::StepEntries(s);
  EXPECT_EQ(entries, (std::vector<host::StepEntry>{{0, "Opening", "0:00.4"},
                                                   {4, "Particle rain", "0:19.1"},
                                                   {15, "Landscape", "0:44.5"},
                                                   {16, "Object over the picture", "0:58.5"}}));
  EXPECT_EQ(host::ShownEntry(entries, s), 2);
  host::ViewerStatus start = s;
  start.shown.step = -1;
  EXPECT_EQ(host::ShownEntry(entries, start), -1) << "before the first step";
  EXPECT_TRUE(host::StepEntries(host::ViewerStatus{}).empty()) << "nothing known yet";
}

TEST(StepList, OpensOnTheStepShownAndItsKeysChooseAndJump) {
  const host::ViewerStatus s = Status();
  StepList list;
  host::Requests out;
  EXPECT_FALSE(list.Key("Down", s, out)) << "closed, it takes no key";
  list.Toggle(s);
  ASSERT_TRUE(list.IsOpen());
  EXPECT_EQ(list.Chosen(), 2) << "the landscape, being shown";
  struct Case {
    const char* key;
    bool taken;
    int chosen;
  };
  for (const Case c : {Case{"Down", true, 3}, Case{"Down", true, 3}, Case{"Up", true, 2}, Case{"Home", true, 0},
                       Case{"Up", true, 0}, Case{"End", true, 3}, Case{"Space", false, 3}, Case{"Left", false, 3},
                       Case{"Shift+Up", false, 3}}) {
    EXPECT_EQ(list.Key(c.key, s, out), c.taken) << c.key;
    EXPECT_EQ(list.Chosen(), c.chosen) << c.key;
  }
  EXPECT_TRUE(out.empty()) << "choosing asks for nothing";
  list.Key("Up", s, out);
  ASSERT_TRUE(list.Key("Enter", s, out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].action, host::ViewerAction::Seek);
  EXPECT_EQ(out[0].target.kind, host::ShowTarget::Kind::Step);
  EXPECT_EQ(out[0].target.step, 15);
  EXPECT_FALSE(list.IsOpen()) << "a jump closes the list";

  list.Toggle(s);
  EXPECT_TRUE(list.Key("Escape", s, out));
  EXPECT_FALSE(list.IsOpen());
  EXPECT_EQ(out.size(), 1u) << "Esc closes the list and ends nothing";
  list.Toggle(s);
  list.Toggle(s);
  EXPECT_FALSE(list.IsOpen()) << "its key again closes it";
}

TEST(StepList, ThePointerChoosesAndJumpsToAnEntry) {
  const host::ViewerStatus s = Status();
  StepList list;
  host::Requests out;
  list.Toggle(s);
  list.Choose(1, s);
  EXPECT_EQ(list.Chosen(), 1);
  list.Choose(9, s);
  EXPECT_EQ(list.Chosen(), 3) << "held to the entries";
  list.Jump(7, s, out);
  EXPECT_TRUE(out.empty()) << "no entry there";
  EXPECT_TRUE(list.IsOpen());
  list.Jump(0, s, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].target.step, 0);
  EXPECT_FALSE(list.IsOpen());
}

// Where only a few rows fit, the chosen one stays in view and the rows
// move as little as they can.
TEST(StepList, KeepsTheChosenEntryInView) {
  host::ViewerStatus s;
  s.steps.assign(size_t(TimelineSteps()), 0);
  StepList list;
  list.Toggle(s);
  const int n = TimelineSteps();
  struct Case {
    int choose, first;
  };
  for (const Case c : {Case{0, 0}, Case{4, 0}, Case{5, 1}, Case{6, 2}, Case{4, 2}, Case{2, 2}, Case{1, 1},
                       Case{18, 14}, Case{17, 14}}) {
    list.Choose(c.choose, s);
    EXPECT_EQ(list.FirstShown(5, n), c.first) << "choosing " << c.choose;
  }
  EXPECT_EQ(list.FirstShown(40, n), 0) << "all of them fit";
}

}  // namespace
