#include "machine/errors.h"

namespace machine {

void RunError(int code, std::string detail) { throw RunErrorExit{code, std::move(detail)}; }

std::string RunErrorLine(const RunErrorExit& e) {
  std::string line = "Runtime error " + std::to_string(e.code);
  if (!e.detail.empty()) line += ": " + e.detail;
  return line;
}

}  // namespace machine
