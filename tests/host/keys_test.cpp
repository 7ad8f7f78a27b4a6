// The bytes a terminal sends, in the pieces it sends them, turned into
// modplay's keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/modplay/keys.h"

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
