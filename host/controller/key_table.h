// The viewer's keys, one table for every face. A face names each key it is
// given in neutral names ("Space", "P", "Left", "PageUp", "Period",
// "Digit1", "BracketLeft", "Backspace", "F11"; "Alt+" and "Shift+" in front
// while those are held) and looks up here what it does: one of the core's
// actions, or one of the face's own. A key bound to nothing goes to the
// program.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/controller/requests.h"

namespace host {

// What a face does itself, whatever the show is doing.
enum class FaceAction {
  StatusLine,   // the status line over the picture, on or off
  Rows,         // the song's rows around the one playing, on or off
  FullScreen,
  Screenshot,   // the frame on screen, as the capture has it
  StepList,     // the list of steps over the picture, open or closed (step_list.h)
};

using KeyAction = std::variant<ViewerAction, FaceAction>;

struct KeyBinding {
  std::string_view key;
  KeyAction action;
};

// Every binding, in the order a list of the keys gives them.
std::span<const KeyBinding> KeyBindings();

// The name of a key with the modifiers held: "Shift+Digit1", "Alt+Enter".
std::string KeyName(std::string_view key, bool shift, bool alt);

// What a key does: the binding of its name with its modifiers, else that of
// the key alone; nothing when it is bound to nothing.
std::optional<KeyAction> KeyBound(std::string_view name);

}  // namespace host
