#include "host/controller/key_table.h"

namespace host {

namespace {

using A = ViewerAction;
using F = FaceAction;

constexpr KeyBinding Bindings[] = {
    {"Space", A::TogglePause},    {"P", A::TogglePause},      {"Left", A::Back},       {"Right", A::Forward},
    {"PageUp", A::PreviousStep},  {"PageDown", A::NextStep},  {"Home", A::StartOver},  {"Period", A::FrameForward},
    {"Comma", A::FrameBack},      {"L", A::ToggleLoop},       {"M", A::ToggleMute},    {"Up", A::Louder},
    {"Down", A::Softer},          {"Escape", A::Quit},        {"I", F::StatusLine},    {"F11", F::FullScreen},
    {"Alt+Enter", F::FullScreen}, {"F12", F::Screenshot},
    {"S", F::StepList},           {"Shift+L", A::LoopMark},   {"Alt+L", A::LoopStep},  {"BracketLeft", A::Slower},
    {"BracketRight", A::Faster},  {"Backspace", A::NormalSpeed},
    {"R", F::Rows},
    {"Digit1", A::MuteChannel1},       {"Digit2", A::MuteChannel2},       {"Digit3", A::MuteChannel3},
    {"Digit4", A::MuteChannel4},       {"Shift+Digit1", A::SoloChannel1}, {"Shift+Digit2", A::SoloChannel2},
    {"Shift+Digit3", A::SoloChannel3}, {"Shift+Digit4", A::SoloChannel4}, {"Digit0", A::HearAllChannels},
};

std::optional<KeyAction> Exactly(std::string_view name) {
  for (const KeyBinding& b : Bindings)
    if (b.key == name) return b.action;
  return std::nullopt;
}

}  // namespace

std::span<const KeyBinding> KeyBindings() { return Bindings; }

std::string KeyName(std::string_view key, bool shift, bool alt) {
  return std::string(alt ? "Alt+" : "") + (shift ? "Shift+" : "") + std::string(key);
}

std::optional<KeyAction> KeyBound(std::string_view name) {
  if (const auto action = Exactly(name)) return action;
  const size_t plus = name.rfind('+');
  if (plus == std::string_view::npos || plus + 1 == name.size()) return std::nullopt;
  return Exactly(name.substr(plus + 1));
}

}  // namespace host
