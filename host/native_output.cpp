#include "host/native_output.h"

#include <cstdio>

#include "host/progress.h"

namespace host {

bool NativeOutput::Console(std::string_view text) {
  if (!toStandardError_) return ShowOutput::Console(text);
  ClearProgressLine();
  return std::fwrite(text.data(), 1, text.size(), stderr) == text.size() && std::fflush(stderr) == 0;
}

}  // namespace host
