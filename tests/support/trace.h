// Reading the intro's trace in tests:
//   <seconds> <retrace> <tick> <order>:<row> <event>
#pragma once
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

struct TraceLine {
  double seconds = 0;
  uint64_t retrace = 0, tick = 0;
  unsigned order = 0, row = 0;
  std::string event;   // the rest of the line: "begin Sky", "request 4:10", ...
};

inline std::vector<TraceLine> ReadTrace(const std::string& path) {
  std::vector<TraceLine> lines;
  std::istringstream in(ReadText(path));
  std::string text;
  while (std::getline(in, text)) {
    std::istringstream s(text);
    TraceLine t;
    char colon;
    s >> t.seconds >> t.retrace >> t.tick >> t.order >> colon >> t.row;
    std::getline(s >> std::ws, t.event);
    lines.push_back(t);
  }
  return lines;
}

// The `begin <Step>` lines by step.
inline std::map<std::string, TraceLine> StepBegins(const std::vector<TraceLine>& lines) {
  std::map<std::string, TraceLine> begins;
  for (const TraceLine& t : lines)
    if (t.event.rfind("begin ", 0) == 0) begins[t.event.substr(6)] = t;
  return begins;
}

}  // namespace testsupport
