// SDL's keys by the key table's neutral names (host/controller/key_table.h):
// "Space", "P", "Left", "PageUp", "Period", "Digit1", "BracketLeft", with
// "Alt+" and "Shift+" in front while those are held.
#pragma once
#include <SDL_keyboard.h>

#include <string>

namespace host {

// The name of the key, or "" for one the table cannot name.
std::string KeyNameOf(const SDL_Keysym& key);

}  // namespace host
