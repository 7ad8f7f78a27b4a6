// A program never writes over a file unasked: every option that writes a
// file asks this one check first, and --overwrite lets it replace what is
// there.
#pragma once
#include <optional>
#include <string>

namespace host {

// A file (or a link to one) already at path is refused unless overwrite is
// given, in the words --capture uses for a folder of frames. Standard output,
// a pipe or a device is written to as it is. A value means: exit now with
// that code (UsageError), after the line that says why.
std::optional<int> RefuseToOverwrite(const char* option, const std::string& path, bool overwrite);

}  // namespace host
