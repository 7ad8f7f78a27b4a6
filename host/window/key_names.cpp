#include "host/window/key_names.h"

#include <utility>

#include "host/controller/key_table.h"

namespace host {

namespace {

// The keys whose names are not a letter, a digit or a function key.
constexpr std::pair<SDL_Keycode, const char*> Named[] = {
    {SDLK_SPACE, "Space"},         {SDLK_LEFT, "Left"},           {SDLK_RIGHT, "Right"},
    {SDLK_UP, "Up"},               {SDLK_DOWN, "Down"},           {SDLK_PAGEUP, "PageUp"},
    {SDLK_PAGEDOWN, "PageDown"},   {SDLK_HOME, "Home"},           {SDLK_END, "End"},
    {SDLK_PERIOD, "Period"},       {SDLK_COMMA, "Comma"},         {SDLK_LEFTBRACKET, "BracketLeft"},
    {SDLK_RIGHTBRACKET, "BracketRight"}, {SDLK_BACKSPACE, "Backspace"}, {SDLK_ESCAPE, "Escape"},
    {SDLK_RETURN, "Enter"},        {SDLK_TAB, "Tab"},             {SDLK_MINUS, "Minus"},
    {SDLK_EQUALS, "Equal"},        {SDLK_SLASH, "Slash"},
};

std::string Bare(SDL_Keycode sym) {
  std::string name;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    name.push_back(char('A' + (sym - SDLK_a)));
  } else if (sym >= SDLK_0 && sym <= SDLK_9) {
    name.append("Digit").push_back(char('0' + (sym - SDLK_0)));
  } else if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    name.append("F").append(std::to_string(1 + (sym - SDLK_F1)));
  } else {
    for (const auto& [code, named] : Named)
      if (code == sym) name = named;
  }
  return name;
}

}  // namespace

std::string KeyNameOf(const SDL_Keysym& key) {
  // The digit row by its place, as a page's key codes name it: on a layout
  // whose digits take Shift (AZERTY) the keys still mute the channels.
  std::string bare;
  if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_0)
    bare = std::string("Digit") + char('0' + (key.scancode - SDL_SCANCODE_1 + 1) % 10);
  else
    bare = Bare(key.sym);
  if (bare.empty()) return bare;
  return KeyName(bare, key.mod & KMOD_SHIFT, key.mod & KMOD_ALT);
}

}  // namespace host
