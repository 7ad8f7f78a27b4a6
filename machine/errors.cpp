#include "machine/errors.h"

namespace machine {

namespace {
RunErrorExit Last{0, {}};
}  // namespace

void RunError(int code, std::string detail) {
  Last = RunErrorExit{code, std::move(detail)};
  throw Last;
}

const RunErrorExit& LastRunError() { return Last; }

std::string RunErrorLine(const RunErrorExit& e) {
  std::string line = "Runtime error " + std::to_string(e.code);
  if (!e.detail.empty()) line += ": " + e.detail;
  return line;
}

}  // namespace machine
