// The host's own lines on standard error: one line each, after the
// program's name ("daybreak: ...").
#pragma once

namespace host {

void SetProgramName(const char* name);

// printf-style; the newline is added. Clears the progress bar's line first.
[[gnu::format(printf, 1, 2)]] void Complain(const char* format, ...);

}  // namespace host
