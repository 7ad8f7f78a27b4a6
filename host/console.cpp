#include "host/console.h"

#include <cstdio>

#include "host/progress.h"
#include "machine/dos.h"

namespace host {

bool WriteConsole(std::string_view text, bool toStandardError) {
  if (!toStandardError) return machine::WriteStandardOutput(text);
  EndProgressLine();
  return std::fwrite(text.data(), 1, text.size(), stderr) == text.size() && std::fflush(stderr) == 0;
}

}  // namespace host
