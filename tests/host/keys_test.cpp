// The bytes a terminal sends, in the pieces it sends them, turned into
// modplay's keys.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/modplay/keys.h"

namespace host {
void PrintTo(const Key& k, std::ostream* os) { *os << "{" << int(k.kind) << ", " << k.channel << "}"; }
}  // namespace host

namespace {

using host::Key;

struct Case {
  const char* name;
  std::vector<std::string> pieces;   // as read, one after the other
  bool expire;                       // then nothing more came
  std::vector<Key> keys;
  bool waiting = false;              // the start of a sequence is held for the rest
};

}  // namespace

TEST(Keys, TerminalBytesBecomeKeys) {
  const Case cases[] = {
      {"space, q and Q", {" qQ"}, false, {Key::Pause, Key::Quit, Key::Quit}},
      {"arrows, both forms", {"\x1b[C\x1b[D\x1bOC\x1bOD"}, false, {Key::Next, Key::Previous, Key::Next, Key::Previous}},
      {"an arrow with a modifier", {"\x1b[1;5C"}, false, {Key::Next}},
      {"an arrow in three pieces", {"\x1b", "[", "D"}, false, {Key::Previous}},
      {"other keys pass", {"x\x1b[A\x1b[B\x1b[5~\r"}, false, {}},
      {"a lone Esc waits", {"\x1b"}, false, {}, true},
      {"so does the start of an arrow", {"\x1b[1;5"}, false, {}, true},
      {"a lone Esc is Esc once nothing follows", {"\x1b"}, true, {Key::Quit}},
      {"Esc then a key", {"\x1bx"}, false, {Key::Quit}},
      {"Esc twice", {"\x1b\x1b[C"}, false, {Key::Quit, Key::Next}},
      {"a cut sequence is nothing", {"\x1b[1;"}, true, {}},
      {"digits mute", {"1234"}, false, {{Key::Mute, 0}, {Key::Mute, 1}, {Key::Mute, 2}, {Key::Mute, 3}}},
      {"shifted digits hear one alone", {"!@#$"}, false,
       {{Key::Solo, 0}, {Key::Solo, 1}, {Key::Solo, 2}, {Key::Solo, 3}}},
      {"0 brings all back, 5 to 9 are nothing", {"056789"}, false, {Key::AllHeard}},
      {"F1 to F4 hear one alone", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, false,
       {{Key::Solo, 0}, {Key::Solo, 1}, {Key::Solo, 2}, {Key::Solo, 3}}},
      {"F1 to F4 as a VT220 sends them", {"\x1b[11~\x1b[14~\x1b[12;2~"}, false,
       {{Key::Solo, 0}, {Key::Solo, 3}, {Key::Solo, 1}}},
      {"F3 with Shift, in two pieces", {"\x1b[1;2", "R"}, false, {{Key::Solo, 2}}},
      {"other function keys pass", {"\x1b[15~\x1b[1~\x1b[21~"}, false, {}},
  };
  for (const Case& c : cases) {
    host::KeyDecoder decoder;
    std::vector<Key> keys;
    for (const std::string& piece : c.pieces) decoder.Feed(piece, keys);
    if (c.expire) decoder.Expire(keys);
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(decoder.Waiting(), c.waiting) << c.name;
  }
}
