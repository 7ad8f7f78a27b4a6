// cmake --install into a folder of its own, and daybreak copied with some
// of its object files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/png/png_file.h"
#include "tests/support/program.h"

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::RunProgram;

namespace {

const char* const ClosingLines = "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n";

std::string Text(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A file compressed as Debian keeps documents, read back.
std::string Unzipped(const fs::path& file) { return RunProgram("gzip -dc " + file.string()).out; }

}  // namespace

TEST(Install, InstalledProgramsRunFromAnotherFolder) {
  const fs::path prefix = testsupport::ScratchPath("install-test");
  const ProgramRun install = RunProgram(std::string(CMAKE) + " --install " BUILD_DIR " --prefix " + prefix.string());
  ASSERT_EQ(install.code, 0) << install.err;
  for (const char* file : {"bin/daybreak", "bin/modplay", "share/daybreak/Pros3.Jaf", "share/daybreak/1.Jaf",
                           "share/daybreak/2.Jaf", "share/daybreak/4.Jaf", "share/daybreak/5.Jaf",
                           "share/man/man6/daybreak.6.gz", "share/man/man1/modplay.1.gz", "share/doc/daybreak/README.md",
                           "share/doc/daybreak/not-bugs.md", "share/doc/daybreak/docs/show.png",
                           "share/doc/daybreak/copyright", "share/doc/daybreak/changelog.gz",
                           "share/applications/daybreak.desktop", "share/metainfo/org.example.daybreak.metainfo.xml",
                           "share/icons/hicolor/128x128/apps/daybreak.png"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

  const fs::path entry = prefix / "share/applications/daybreak.desktop";
  const ProgramRun desktop = RunProgram("desktop-file-validate " + entry.string());
  EXPECT_EQ(desktop.code, 0) << desktop.out;
  EXPECT_EQ(desktop.out, "");
  const host::RgbImage icon = host::ReadPngRgb((prefix / "share/icons/hicolor/128x128/apps/daybreak.png").string());
  EXPECT_EQ(icon.width, 128);
  EXPECT_EQ(icon.height, 128);
  // The manual pages come from --help, with what it does not say.
  const std::string page = Unzipped(prefix / "share/man/man6/daybreak.6.gz");
  for (const char* part : {".TH DAYBREAK \"6\"", "\\-\\-headless", ".SH FILES", ".SH \"EXIT STATUS\"", ".SH ENVIRONMENT"})
    EXPECT_NE(page.find(part), std::string::npos) << part;
  // What software centres list, checked as they read it; and this version
  // is the newest in the changelog and among its releases.
  const ProgramRun appstream = RunProgram("appstreamcli validate-tree --pedantic --no-net " + prefix.string());
  EXPECT_EQ(appstream.code, 0) << appstream.out;
  EXPECT_EQ(appstream.out.find(':'), std::string::npos) << "a finding, even a pedantic one: " << appstream.out;
  EXPECT_EQ(Unzipped(prefix / "share/doc/daybreak/changelog.gz").rfind("daybreak (" VERSION ") ", 0), 0u);
  const std::string metainfo = Text(prefix / "share/metainfo/org.example.daybreak.metainfo.xml");
  const size_t release = metainfo.find("<release ");
  EXPECT_EQ(metainfo.compare(release, 30, "<release version=\"" VERSION "\" date="), 0) << metainfo.substr(release);

  // The whole show, so that every object file is read: from the prefix, and
  // through a link elsewhere, as a link in a folder on the PATH would be.
  const fs::path elsewhere = prefix / "elsewhere";
  fs::create_directories(elsewhere);
  fs::create_symlink(prefix / "bin" / "daybreak", elsewhere / "daybreak");
  for (const fs::path& exe : {prefix / "bin" / "daybreak", elsewhere / "daybreak"}) {
    const ProgramRun r = RunProgram("cd " + elsewhere.string() + " && " + exe.string() + " --headless --no-sound");
    EXPECT_EQ(r.code, 0) << exe << ": " << r.err;
    EXPECT_EQ(r.out, ClosingLines) << exe;
    EXPECT_EQ(r.err, "") << exe;
  }
  fs::remove_all(prefix);
}

// The folder used is the first that holds all five whole; when the show
// meets one missing or broken, at its start or in the parade, the run-time
// error line is the DOS program's and one more line names the folders.
TEST(Install, ObjectFilesComeFromTheFirstWholeSet) {
  const fs::path root = fs::weakly_canonical(testsupport::ScratchPath("alone-test"));
  const fs::path bin = root / "bin", share = root / "share" / "daybreak", empty = root / "empty";
  const std::string searched = "daybreak: no complete set of object files in " + bin.string() + " or " +
                               share.string() + "; --dir DIR names their folder\n";
  struct Case {
    const char* what;
    std::vector<std::pair<fs::path, std::string>> copies;   // a folder, a file of the build's set
    std::string args;
    int code;
    std::string out, err;
  };
  const auto set = [](const fs::path& folder) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const char* name : {"Pros3.Jaf", "1.Jaf", "2.Jaf", "4.Jaf", "5.Jaf"}) files.emplace_back(folder, name);
    return files;
  };
  auto lone = set(share);
  lone.emplace_back(bin, "Pros3.Jaf");
  auto withoutFour = set(share);
  withoutFour.erase(withoutFour.begin() + 3);
  const Case cases[] = {
      {"none", {}, "", 2, "Runtime error 2: Pros3.Jaf: file not found\n", searched},
      {"--dir without them", {}, "--dir " + empty.string(), 2, "Runtime error 2: Pros3.Jaf: file not found\n",
       "daybreak: no complete set of object files in " + empty.string() + "\n"},
      {"a lone one beside an installed set", lone, "", 0, ClosingLines, ""},
      {"4.Jaf missing, at the parade", withoutFour, "", 2, "Runtime error 2: 4.Jaf: file not found\n", searched},
      {"5.Jaf cut short, at the parade", set(share), "", 100,
       "Runtime error 100: 5.Jaf: file too short for the vertex count\n", searched},
  };
  for (const Case& c : cases) {
    fs::remove_all(root);
    for (const fs::path& folder : {bin, share, empty}) fs::create_directories(folder);
    fs::copy_file(DAYBREAK_EXE, bin / "daybreak");
    for (const auto& [folder, name] : c.copies) fs::copy_file(fs::path(BUILD_DIR) / name, folder / name);
    if (std::string(c.what).starts_with("5.Jaf")) fs::resize_file(share / "5.Jaf", 20);
    const ProgramRun r = RunProgram("cd " + root.string() + " && " + (bin / "daybreak").string() +
                                    " --headless --no-sound " + c.args);
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
  }
  fs::remove_all(root);
}
