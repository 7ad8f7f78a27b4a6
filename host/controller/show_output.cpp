#include "host/controller/show_output.h"

#include <cstdio>

#include "host/progress.h"
#include "machine/dos.h"

namespace host {

bool ShowOutput::Console(std::string_view text) {
  if (!consoleToStandardError_) return machine::WriteStandardOutput(text);
  ClearProgressLine();
  return std::fwrite(text.data(), 1, text.size(), stderr) == text.size() && std::fflush(stderr) == 0;
}

}  // namespace host
