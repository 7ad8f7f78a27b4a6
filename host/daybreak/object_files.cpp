/*
 * Looks for the folder the intro will read its object files from, and words the complaint when
 * there is none. Each candidate folder is scored by how many files are present and how many read
 * whole; the first with a full set ends the search. Failing that, the first folder with at least
 * one file is remembered, so that Folder has an answer even without a complete set.
 */
#include "host/daybreak/object_files.h"

#include <fstream>

#include "host/executable_dir.h"
#include "machine/dos.h"
#include "objects/load_object.h"
#include "objects/object_model.h"

namespace host {

namespace {

constexpr const char* ObjectFiles[] = {"Pros3.Jaf", "1.Jaf", "2.Jaf", "4.Jaf", "5.Jaf"};

// The largest object file the intro reads: the most vertices and faces.
constexpr size_t MaxObjectBytes = 25 + 6 * size_t(MaxVertexCount) + 6 * size_t(MaxFaceCount);

// Read no further than the intro would.
bool ReadsWhole(const std::filesystem::path& path) {
  // A file that cannot be opened is not bad() but yields no bytes, so ObjectFileReads decides on a
  // length of 0. A file shorter than the buffer also sets the stream's fail bit, which is why only
  // bad() is tested.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(MaxObjectBytes);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  if (in.bad()) return false;
  return ObjectFileReads(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(in.gcount()));
}

}  // namespace

std::string ObjectFileSearch::Folder() const {
  // Needs at least one searched folder: front() is evaluated even when partial holds a value.
  return found ? found->string() : partial.value_or(searched.front()).string();
}

std::string ObjectFileSearch::MissingLine() const {
  std::string line = "no complete set of object files in " + searched.front().string();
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
    s.searched = DataDirs(executableDir);
  for (const auto& folder : s.searched) {
    // Five files present with one cut short give present 5 and whole 4: the folder can only become
    // the partial one, and the search goes on.
    size_t whole = 0, present = 0;
    for (const char* name : ObjectFiles)
      if (const auto path = machine::DosFindFile(folder, name)) {   // as DOS finds it, in any case
        ++present;
        whole += ReadsWhole(*path);
      }
    if (whole == std::size(ObjectFiles)) {
      s.found = folder;
      // An earlier folder may have been noted as partial; a complete one replaces it.
      s.partial.reset();
      return s;
    }
    if (present > 0 && !s.partial) s.partial = folder;
  }
  return s;
}

bool ObjectFileError(int code) {
  return code == machine::DosFileNotFound || code == machine::DosPathNotFound || code == machine::DosAccessDenied ||
         code == 100;
}

}  // namespace host
