// Where daybreak looks for its object files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/daybreak/object_files.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

TEST(ObjectFileSearch, SearchTakesTheFirstFolderThatHoldsThem) {
  // An install's layout: the executable in bin/, its data in share/daybreak/.
  const testsupport::ScratchDir root;
  const fs::path bin = root / "bin", share = root / "share" / "daybreak", given = root / "given";
  struct Case {
    const char* what;
    std::vector<std::pair<fs::path, const char*>> files;   // folder, file name
    std::string dir;                                        // --dir
    std::optional<fs::path> found;
    std::vector<fs::path> searched;
  };
  const Case cases[] = {
      {"beside the executable", {{bin, "Pros3.Jaf"}, {share, "Pros3.Jaf"}}, "", bin, {bin, share}},
      {"installed", {{share, "Pros3.Jaf"}}, "", share, {bin, share}},
      {"named in another case", {{share, "PROS3.JAF"}}, "", share, {bin, share}},
      {"another file only", {{bin, "4.Jaf"}, {share, "Pros3.Jaf.part"}}, "", std::nullopt, {bin, share}},
      {"nowhere", {}, "", std::nullopt, {bin, share}},
      {"--dir", {{given, "Pros3.Jaf"}, {bin, "Pros3.Jaf"}}, given.string(), given, {given}},
      {"--dir without them", {{bin, "Pros3.Jaf"}}, given.string(), std::nullopt, {given}},
  };
  for (const Case& c : cases) {
    fs::remove_all(root);
    for (const fs::path& folder : {bin, share, given}) fs::create_directories(folder);
    for (const auto& [folder, name] : c.files) std::ofstream(folder / name) << "object";
    const host::ObjectFileSearch s = host::SearchObjectFiles(c.dir, bin);
    EXPECT_EQ(s.found, c.found) << c.what;
    EXPECT_EQ(s.searched, c.searched) << c.what;
    // The show reads from the folder found, or fails in the first one searched.
    EXPECT_EQ(s.Folder(), c.found.value_or(c.searched.front()).string()) << c.what;
  }
}

TEST(ObjectFileSearch, MissingLineNamesEveryFolderSearched) {
  struct Case {
    std::string dir, line;
  };
  const Case cases[] = {
      {"", "no object files in /opt/x/bin or /opt/x/share/daybreak; --dir DIR names their folder"},
      {"/no/such/folder", "no object files in /no/such/folder"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::SearchObjectFiles(c.dir, "/opt/x/bin").MissingLine(), c.line) << c.dir;
}
