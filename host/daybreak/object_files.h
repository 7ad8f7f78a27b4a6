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
  // The first that holds all five, each one that the intro reads whole.
  std::optional<std::filesystem::path> found;
  // Without one: the first that holds any of them, where the show gets
  // furthest before its run-time error names a file.
  std::optional<std::filesystem::path> partial;
  bool dirGiven = false;

  // Where the intro reads them: the folder found, else the partial one,
  // else the first searched.
  std::string Folder() const;
  // The line for standard error after a run-time error of an object file.
  std::string MissingLine() const;
};

// dir: the --dir folder, empty when none was given.
ObjectFileSearch SearchObjectFiles(const std::string& dir, const std::filesystem::path& executableDir);

// A run-time error that reading an object file raises: one missing or
// unreadable (a DOS error), or too short or malformed (100).
bool ObjectFileError(int code);

}  // namespace host
