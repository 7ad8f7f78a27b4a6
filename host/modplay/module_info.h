// What modplay --info prints about a module: its title, signature, length,
// orders and patterns, and a table of its samples.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "machine/time.h"

namespace host {

// A sample as the loader reads it: lengths in bytes, the loop that plays
// (length 0: none), finetune -8..+7.
struct SampleFacts {
  std::string name;
  unsigned length = 0, loopStart = 0, loopLength = 0, volume = 0;
  int finetune = 0;
};

struct ModuleFacts {
  std::string title;
  std::string signature;        // empty in the 15-sample layout
  std::vector<uint8_t> orders;  // the song's
  unsigned patterns = 0;        // stored in the file
  std::vector<SampleFacts> samples;
};

// Of the module the loader has just taken, before the player changes
// anything (an E5x sets a finetune). The title and names keep printable
// ASCII only, with '.' for anything else, so that nothing in the file can
// send a terminal commands.
ModuleFacts LoadedModuleFacts(const std::vector<uint8_t>& module);

// The samples without sound or name are named in one line, not in the
// table. False when the stream could not be written.
bool PrintModuleInfo(std::FILE* out, const ModuleFacts& facts, machine::Time length);

}  // namespace host
