#include "host/daybreak/object_files.h"

#include "machine/dos.h"

namespace host {

namespace {

// The first object file the show opens: a folder that has it has them all.
constexpr const char* FirstObjectFile = "Pros3.Jaf";

}  // namespace

std::string ObjectFileSearch::Folder() const { return (found ? *found : searched.front()).string(); }

std::string ObjectFileSearch::MissingLine() const {
  std::string line = "no object files in " + searched.front().string();
  for (size_t i = 1; i < searched.size(); ++i) line += " or " + searched[i].string();
  if (!dirGiven) line += "; --dir DIR names their folder";
  return line;
}

ObjectFileSearch SearchObjectFiles(const std::string& dir, const std::filesystem::path& executableDir) {
  ObjectFileSearch s;
  s.dirGiven = !dir.empty();
  if (s.dirGiven)
    s.searched = {dir};
  else
    s.searched = {executableDir, (executableDir / ".." / "share" / "daybreak").lexically_normal()};
  for (const auto& folder : s.searched)
    if (machine::DosFindFile(folder, FirstObjectFile)) {
      s.found = folder;
      break;
    }
  return s;
}

}  // namespace host
