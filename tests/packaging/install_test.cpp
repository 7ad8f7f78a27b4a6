// cmake --install into a folder of its own, and daybreak copied with some
// of its object files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/png/png_file.h"
#include "tests/packaging/appstream.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::RunProgram;

namespace {

const char* const ClosingLines = "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n";

// A file compressed as Debian keeps documents, read back.
std::string Unzipped(const fs::path& file) { return RunProgram({.argv = {"gzip", "-dc", file.string()}}).out; }

}  // namespace

TEST(Install, InstalledProgramsRunFromAnotherFolder) {
  const testsupport::ScratchDir dir;
  const fs::path prefix = dir / "prefix";
  const Result install = RunProgram({.argv = {CMAKE, "--install", BUILD_DIR, "--prefix", prefix.string()}});
  ASSERT_EQ(install.code, 0) << install.err;
  for (const char* file : {"bin/daybreak", "bin/modplay", "share/daybreak/Pros3.Jaf", "share/daybreak/1.Jaf",
                           "share/daybreak/2.Jaf", "share/daybreak/4.Jaf", "share/daybreak/5.Jaf",
                           "share/daybreak/daybreak.mod",
                           "share/man/man6/daybreak.6.gz", "share/man/man1/modplay.1.gz", "share/doc/daybreak/README.md",
                           "share/doc/daybreak/not-bugs.md", "share/doc/daybreak/docs/show.png",
                           "share/doc/daybreak/copyright", "share/doc/daybreak/changelog.gz",
                           "share/doc/modplay/copyright", "share/doc/modplay/changelog.gz"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

  // One id for the desktop entry, its icon and the metainfo, and the icon
  // at every size the desktop asks for.
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(prefix / "share/applications")) entries.push_back(e.path());
  ASSERT_EQ(entries.size(), 1u);
  const std::string id = entries[0].stem().string();
  EXPECT_EQ(id.rfind(".daybreak"), id.size() - 9) << id;
  const Result desktop = RunProgram({.argv = {"desktop-file-validate", entries[0].string()}});
  EXPECT_EQ(desktop.code, 0) << desktop.out;
  EXPECT_EQ(desktop.out, "");
  EXPECT_NE(testsupport::ReadText(entries[0]).find("\nIcon=" + id + "\n"), std::string::npos);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const host::RgbImage icon = host::ReadPngRgb((prefix / "share/icons/hicolor" / folder / "apps" / (id + ".png")).string());
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
  }
  const std::string metainfo = testsupport::ReadText(prefix / "share/metainfo" / (id + ".metainfo.xml"));
  EXPECT_NE(metainfo.find("<id>" + id + "</id>"), std::string::npos);
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + id + ".desktop</launchable>"), std::string::npos);
  // The manual pages come from --help, with what it does not say.
  const std::string page = Unzipped(prefix / "share/man/man6/daybreak.6.gz");
  for (const char* part : {".TH DAYBREAK \"6\"", "\\-\\-headless", ".SH FILES", ".SH \"EXIT STATUS\"", ".SH ENVIRONMENT"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  // modplay's names its keys and its song, and nothing of the option parser's notes.
  const std::string modplayPage = Unzipped(prefix / "share/man/man1/modplay.1.gz");
  for (const char* part : {"hear one channel alone", ".SH FILES", "daybreak.mod", "\\-\\-loops", "\\-\\-stems"})
    EXPECT_NE(modplayPage.find(part), std::string::npos) << part;
  for (const char* leftover : {"REQUIRED", "Excludes", "TEXT"})
    EXPECT_EQ(modplayPage.find(leftover), std::string::npos) << leftover;
  // What software centres list, checked as they read it; and this version
  // is the newest in the changelog and among its releases.
  const Result appstream =
      RunProgram({.argv = {"appstreamcli", "validate-tree", "--pedantic", "--no-net", prefix.string()}});
  EXPECT_EQ(appstream.code, 0) << appstream.out;
  EXPECT_EQ(testsupport::AppStreamFindings(appstream.out), "") << appstream.out;
  EXPECT_EQ(Unzipped(prefix / "share/doc/daybreak/changelog.gz").rfind("daybreak (" VERSION ") ", 0), 0u);
  const size_t release = metainfo.find("<release ");
  ASSERT_NE(release, std::string::npos);
  EXPECT_EQ(metainfo.compare(release, 30, "<release version=\"" VERSION "\" date="), 0) << metainfo.substr(release);

  // The whole show, so that every object file is read: from the prefix, and
  // through a link elsewhere, as a link in a folder on the PATH would be.
  const fs::path elsewhere = prefix / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_symlink(prefix / "bin" / "daybreak", elsewhere / "daybreak");
  for (const fs::path& exe : {prefix / "bin" / "daybreak", elsewhere / "daybreak"}) {
    const Result r = RunProgram({.argv = {exe.string(), "--headless", "--no-sound"}, .dir = elsewhere});
    EXPECT_EQ(r.code, 0) << exe << ": " << r.err;
    EXPECT_EQ(r.out, ClosingLines) << exe;
    EXPECT_EQ(r.err, "") << exe;
  }
  // modplay without a file plays the song installed beside the object files.
  const Result song = RunProgram({.argv = {(prefix / "bin" / "modplay").string(), "--info"}, .dir = elsewhere});
  EXPECT_EQ(song.code, 0) << song.err;
  EXPECT_EQ(song.out.rfind("title      sunrise over vectors\n", 0), 0u) << song.out;
}

// The folder used is the first that holds all five whole; when the show
// meets one missing or broken, at its start or in the parade, the run-time
// error line is the DOS program's and one more line names the folders.
TEST(Install, ObjectFilesComeFromTheFirstWholeSet) {
  const testsupport::ScratchDir dir;
  const fs::path root = fs::weakly_canonical(dir);
  const fs::path bin = root / "bin", share = root / "share" / "daybreak", empty = root / "empty";
  const std::string searched = "daybreak: no complete set of object files in " + bin.string() + " or " +
                               share.string() + "; --dir DIR names their folder\n";
  using Files = std::vector<std::pair<fs::path, std::string>>;   // a folder, a file of the build's set
  const auto set = [](const fs::path& folder) {
    Files files;
    for (const char* name : {"Pros3.Jaf", "1.Jaf", "2.Jaf", "4.Jaf", "5.Jaf"}) files.emplace_back(folder, name);
    return files;
  };
  Files lone = set(share);
  lone.emplace_back(bin, "Pros3.Jaf");
  Files withoutFour = set(share);
  withoutFour.erase(withoutFour.begin() + 3);
  struct Case {
    const char* what;
    Files copies;
    std::vector<std::string> args;
    int code;
    std::string out, err;
  };
  const Case cases[] = {
      {"none", {}, {}, 2, "Runtime error 2: Pros3.Jaf: file not found\n", searched},
      {"--dir without them", {}, {"--dir", empty.string()}, 2, "Runtime error 2: Pros3.Jaf: file not found\n",
       "daybreak: no complete set of object files in " + empty.string() + "\n"},
      {"a lone one beside an installed set", lone, {}, 0, ClosingLines, ""},
      {"4.Jaf missing, at the parade", withoutFour, {}, 2, "Runtime error 2: 4.Jaf: file not found\n", searched},
      {"5.Jaf cut short, at the parade", set(share), {}, 100,
       "Runtime error 100: 5.Jaf: file too short for the vertex count\n", searched},
  };
  for (const Case& c : cases) {
    for (const fs::path& folder : {bin, share, empty}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
    }
    fs::copy_file(DAYBREAK_EXE, bin / "daybreak");
    for (const auto& [folder, name] : c.copies) fs::copy_file(fs::path(BUILD_DIR) / name, folder / name);
    if (std::string(c.what).starts_with("5.Jaf")) fs::resize_file(share / "5.Jaf", 20);
    std::vector<std::string> argv = {(bin / "daybreak").string(), "--headless", "--no-sound"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Result r = RunProgram({.argv = argv, .dir = root});
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
}
