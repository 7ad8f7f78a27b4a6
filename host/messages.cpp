#include "host/messages.h"

#include <cstdarg>
#include <cstdio>

#include "host/progress.h"

namespace host {

namespace {
const char* Name = "daybreak";
}  // namespace

void SetProgramName(const char* name) { Name = name; }

void Complain(const char* format, ...) {
  ClearProgressLine();
  std::fprintf(stderr, "%s: ", Name);
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

}  // namespace host
