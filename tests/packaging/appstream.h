// What appstreamcli validate finds, one finding a line ("I: id:9: tag ..."),
// less the one that AppStream before 1.0 has for <developer>: 1.0 asks for
// that tag in place of <developer_name>, which it deprecates.
#pragma once
#include <sstream>
#include <string>

#include "tests/support/run.h"

namespace testsupport {

inline std::string AppStreamFindings(const std::string& said) {
  const std::string version = RunProgram({.argv = {"appstreamcli", "--version"}}).out;
  const bool beforeOne = version.find("version: 0.") != std::string::npos;
  std::istringstream lines(said);
  std::string line, findings;
  while (std::getline(lines, line)) {
    const size_t at = line.find_first_not_of(' ');
    const bool finding = at != std::string::npos && line.size() > at + 2 && line[at + 1] == ':' && line[at + 2] == ' ';
    if (finding && !(beforeOne && line.ends_with(": unknown-tag developer"))) findings += line.substr(at) + "\n";
  }
  return findings;
}

}  // namespace testsupport
