// Standard input read key by key while modplay plays on a terminal: no line
// editing and no echo; Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals. The
// terminal gets its own settings back on every way out: at the end of the
// run (also after Ctrl-C or SIGTERM, which end it), when Ctrl-Z stops
// modplay (SIGCONT, in the foreground, takes the keys again) and on Ctrl-\.
#pragma once
#include <memory>
#include <vector>

#include "host/modplay/keys.h"

namespace host {

class RawTerminal {
 public:
  // nullptr when standard input is not a terminal or modplay is not in its
  // foreground: then there are no keys. One at a time.
  static std::unique_ptr<RawTerminal> Open();
  ~RawTerminal();
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // The keys typed since the last call; waits up to waitMs for the first.
  std::vector<Key> Read(int waitMs);

 private:
  RawTerminal() = default;
  // Up to waitMs for bytes, given to the decoder; false when none came.
  bool Take(int waitMs, std::vector<Key>& keys);
  KeyDecoder decoder_;
};

}  // namespace host
