// Where daybreak looks for its object files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "host/daybreak/object_files.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

const char* const Names[] = {"Pros3.Jaf", "1.Jaf", "2.Jaf", "4.Jaf", "5.Jaf"};

struct File {
  fs::path folder;
  std::string name;
  bool whole = true;   // an empty object the intro reads, or 6 bytes that are too short
};

// All five in a folder, in the case given, with one of them (broken) cut short.
std::vector<File> Set(const fs::path& folder, bool upper = false, const std::string& broken = "") {
  std::vector<File> files;
  for (std::string name : Names) {
    const bool whole = name != broken;
    if (upper) std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    files.push_back({folder, name, whole});
  }
  return files;
}

std::vector<File> operator+(std::vector<File> a, const std::vector<File>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(ObjectFileSearch, SearchTakesTheFirstFolderThatHoldsAWholeSet) {
  // An install's layout: the executable in bin/, its data in share/daybreak/.
  const testsupport::ScratchDir root;
  const fs::path bin = root / "bin", share = root / "share" / "daybreak", given = root / "given";
  struct Case {
    const char* what;
    std::vector<File> files;
    std::string dir;   // --dir
    std::optional<fs::path> found, partial;
    std::vector<fs::path> searched;
  };
  const Case cases[] = {
      {"beside the executable", Set(bin) + Set(share), "", bin, {}, {bin, share}},
      {"installed", Set(share), "", share, {}, {bin, share}},
      {"named in another case", Set(share, true), "", share, {}, {bin, share}},
      {"a lone one beside an installed set", Set(share) + std::vector<File>{{bin, "Pros3.Jaf"}}, "", share, {},
       {bin, share}},
      {"a broken one beside an installed set", Set(bin, false, "4.Jaf") + Set(share), "", share, {}, {bin, share}},
      {"a set with a broken one only", Set(bin, false, "5.Jaf"), "", {}, bin, {bin, share}},
      {"four installed", {{share, "Pros3.Jaf"}, {share, "1.Jaf"}, {share, "2.Jaf"}, {share, "5.Jaf"}}, "", {},
       share, {bin, share}},
      {"another file only", {{bin, "Pros3.Jaf.part"}}, "", {}, {}, {bin, share}},
      {"nowhere", {}, "", {}, {}, {bin, share}},
      {"--dir", Set(given) + Set(bin), given.string(), given, {}, {given}},
      {"--dir without them", Set(bin), given.string(), {}, {}, {given}},
  };
  for (const Case& c : cases) {
    for (const fs::path& folder : {bin, share, given}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    for (const File& f : c.files)
      std::ofstream(f.folder / f.name, std::ios::binary) << std::string(f.whole ? 25 : 6, '\0');
    const host::ObjectFileSearch s = host::SearchObjectFiles(c.dir, bin);
    EXPECT_EQ(s.found, c.found) << c.what;
    EXPECT_EQ(s.partial, c.partial) << c.what;
    EXPECT_EQ(s.searched, c.searched) << c.what;
    // The show reads from the folder found, else from the one that gets it
    // furthest, else fails in the first one searched.
    EXPECT_EQ(s.Folder(), c.found.value_or(c.partial.value_or(c.searched.front())).string()) << c.what;
  }
}

TEST(ObjectFileSearch, MissingLineNamesEveryFolderSearched) {
  struct Case {
    std::string dir, line;
  };
  const Case cases[] = {
      {"", "no complete set of object files in /opt/x/bin or /opt/x/share/daybreak; --dir DIR names their folder"},
      {"/no/such/folder", "no complete set of object files in /no/such/folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::SearchObjectFiles(c.dir, "/opt/x/bin").MissingLine(), c.line) << c.dir;
}
