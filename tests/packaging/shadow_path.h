// A PATH for a program under test on which some commands are not there or
// are stand-ins: a fresh folder of links to every program on the test's own
// PATH but those, and of the stand-in scripts.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <system_error>

namespace testsupport {

inline std::string ShadowPath(const std::filesystem::path& bin, const std::set<std::string>& without,
                              const std::map<std::string, std::string>& standIns) {
  namespace fs = std::filesystem;
  fs::create_directories(bin);
  // The stand-ins first, into files of their own: never through a link to the real program.
  for (const auto& [name, script] : standIns) {
    std::ofstream(bin / name) << "#!/bin/sh\n" << script;
    fs::permissions(bin / name, fs::perms::owner_all);
  }
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  for (size_t from = 0; from <= path.size();) {
    const size_t end = std::min(path.find(':', from), path.size());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.substr(from, end - from), ec)) {
      const std::string name = entry.path().filename().string();
      if (!without.count(name) && !fs::exists(fs::symlink_status(bin / name))) fs::create_symlink(entry.path(), bin / name, ec);
    }
    from = end + 1;
  }
  return bin.string();
}

}  // namespace testsupport
