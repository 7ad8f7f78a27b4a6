// The key table every face looks its keys up in: names with their
// modifiers, the bare key where the modifier means nothing (but Shift with
// L or a channel's digit, and Alt with L, which do something else), keys
// bound to nothing, and a key for each of the viewer's actions.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "host/controller/clock_text.h"
#include "host/controller/key_table.h"

namespace {

using host::FaceAction;
using host::KeyAction;
using host::ViewerAction;

TEST(KeyTable, BindsNamesWithTheirModifiersOrTheKeyAlone) {
  struct Case {
    std::string name;
    std::optional<KeyAction> does;
  };
  const Case cases[] = {
      {"Space", ViewerAction::TogglePause},      {"P", ViewerAction::TogglePause},
      {"Shift+P", ViewerAction::TogglePause},    {"Left", ViewerAction::Back},
      {"Right", ViewerAction::Forward},          {"PageUp", ViewerAction::PreviousStep},
      {"PageDown", ViewerAction::NextStep},      {"Home", ViewerAction::StartOver},
      {"Period", ViewerAction::FrameForward},    {"Comma", ViewerAction::FrameBack},
      {"L", ViewerAction::ToggleLoop},           {"M", ViewerAction::ToggleMute},
      {"Up", ViewerAction::Louder},              {"Down", ViewerAction::Softer},
      {"Escape", ViewerAction::Quit},            {"I", FaceAction::StatusLine},
      {"F11", FaceAction::FullScreen},           {"Alt+Enter", FaceAction::FullScreen},
      {"F12", FaceAction::Screenshot},           {"S", FaceAction::StepList},
      {"Shift+S", FaceAction::StepList},         {"Shift+L", ViewerAction::LoopMark},
      {"Alt+L", ViewerAction::LoopStep},         {"BracketLeft", ViewerAction::Slower},
      {"BracketRight", ViewerAction::Faster},    {"Backspace", ViewerAction::NormalSpeed},
      {"R", FaceAction::Rows},                   {"Shift+R", FaceAction::Rows},
      {"Digit1", ViewerAction::MuteChannel1},    {"Digit4", ViewerAction::MuteChannel4},
      {"Alt+Digit2", ViewerAction::MuteChannel2}, {"Shift+Digit1", ViewerAction::SoloChannel1},
      {"Shift+Digit3", ViewerAction::SoloChannel3}, {"Digit0", ViewerAction::HearAllChannels},
      {"Shift+Digit0", ViewerAction::HearAllChannels}, {"Digit5", std::nullopt},
      {"Shift+Digit5", std::nullopt},            {"Enter", std::nullopt},
      {"Shift+Enter", std::nullopt},             {"Tab", std::nullopt},
      {"X", std::nullopt},                       {"", std::nullopt},
      {"Shift+", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(host::KeyBound(c.name), c.does) << '"' << c.name << '"';
}

TEST(KeyTable, NamesTheModifiersInFront) {
  EXPECT_EQ(host::KeyName("Digit1", true, false), "Shift+Digit1");
  EXPECT_EQ(host::KeyName("Enter", false, true), "Alt+Enter");
  EXPECT_EQ(host::KeyName("Enter", true, true), "Alt+Shift+Enter");
  EXPECT_EQ(host::KeyBound(host::KeyName("Enter", true, true)), std::nullopt) << "Shift as well: not full screen";
  EXPECT_EQ(host::KeyName("Space", false, false), "Space");
}

// Every action a user can ask for by key has one; only the seek bar's place,
// its preview and the speed button's round of the paces are the pointer's
// alone. No key is bound twice.
TEST(KeyTable, EveryViewerActionHasAKey) {
  std::set<ViewerAction> bound;
  std::set<std::string> names;
  for (const host::KeyBinding& b : host::KeyBindings()) {
    EXPECT_TRUE(names.insert(std::string(b.key)).second) << b.key << " is bound twice";
    if (const ViewerAction* a = std::get_if<ViewerAction>(&b.action)) bound.insert(*a);
  }
  for (int a = 0; a <= int(ViewerAction::Quit); ++a) {
    const ViewerAction action = ViewerAction(a);
    if (action != ViewerAction::Seek && action != ViewerAction::Preview && action != ViewerAction::NextSpeed) {
      EXPECT_TRUE(bound.count(ViewerAction(a))) << "action " << a;
    }
  }
}

// In whole units of the clock: the frame displayed at 2.3 s reads 0:02.30.
TEST(ClockText, CutsTheDecimalsOfTheExactTime) {
  struct Case {
    machine::Time t;
    int decimals;
    const char* text;
  };
  for (const Case c : {Case{machine::RetraceEnd(160), 2, "0:02.30"}, Case{machine::RetraceEnd(160), 1, "0:02.3"},
                       Case{machine::RetraceEnd(159), 2, "0:02.28"}, Case{machine::FromSeconds(75.928571), 3, "1:15.928"},
                       Case{machine::FromSeconds(143.07), 2, "2:23.07"}, Case{machine::FromSeconds(61), 0, "1:01"},
                       Case{0, 1, "0:00.0"}, Case{-5, 1, "0:00.0"}})
    EXPECT_EQ(host::ClockText(c.t, c.decimals), c.text) << c.t;
}

}  // namespace
