// Standard input read key by key while modplay plays on a terminal: no line
// editing and no echo; Ctrl-C, Ctrl-Z and Ctrl-\ keep their signals. The
// terminal gets its own settings back on every way out: at the end of the
// run (also after Ctrl-C or SIGTERM, which end it), when Ctrl-Z stops
// modplay (SIGCONT, in the foreground, takes the keys again) and on Ctrl-\;
// in the background modplay leaves the terminal alone.
#pragma once
#include <memory>
#include <vector>

#include "host/modplay/keys.h"

namespace host {

class RawTerminal {
 public:
  // nullptr when standard input is not a terminal: then there are no keys.
  // In the terminal's background there are none either until modplay is
  // brought to the foreground. One at a time.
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

// How often modplay has been continued after a stop (Ctrl-Z, then fg or
// bg): what it drew before may have scrolled away under the shell's lines.
unsigned ContinuedCount();

}  // namespace host
