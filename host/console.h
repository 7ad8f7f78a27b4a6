// Where the program's console text goes on this machine: standard output,
// or standard error once standard output carries a stream of its own (a WAV
// file), which text would break.
#pragma once
#include <string_view>

namespace host {

// False when the text could not be written.
bool WriteConsole(std::string_view text, bool toStandardError);

}  // namespace host
