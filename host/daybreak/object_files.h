// Where the intro's object files are: the folder given with --dir; without
// it the executable's own folder (a build), then ../share/daybreak beside it (an
// install, /usr/share/daybreak for /usr/bin/daybreak).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ObjectFileSearch {
  std::vector<std::filesystem::path> searched;   // in the order searched
  std::optional<std::filesystem::path> found;    // the first that holds them
  bool dirGiven = false;

  // Where the intro reads them: the folder found, else the first searched,
  // where the run-time error names the file that is missing.
  std::string Folder() const;
  // The line for standard error when no folder holds them.
  std::string MissingLine() const;
};

// dir: the --dir folder, empty when none was given.
ObjectFileSearch SearchObjectFiles(const std::string& dir, const std::filesystem::path& executableDir);

}  // namespace host
