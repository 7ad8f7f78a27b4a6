// cmake --install into a folder of its own, and daybreak copied alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/png/png_file.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::CommandLine;
using testsupport::Result;
using testsupport::RunProgram;

namespace {

const char* const ClosingLines = "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n";

}  // namespace

TEST(Install, InstalledProgramsRunFromAnotherFolder) {
  const testsupport::ScratchDir dir;
  const fs::path prefix = dir / "prefix";
  const Result install = RunProgram({.argv = {CMAKE, "--install", BUILD_DIR, "--prefix", prefix.string()}});
  ASSERT_EQ(install.code, 0) << install.err;
  for (const char* file : {"bin/daybreak", "bin/modplay", "share/daybreak/Pros3.Jaf", "share/daybreak/1.Jaf",
                           "share/daybreak/2.Jaf", "share/daybreak/4.Jaf", "share/daybreak/5.Jaf", "share/man/man6/daybreak.6",
                           "share/man/man1/modplay.1", "share/doc/daybreak/README.md", "share/doc/daybreak/not-bugs.md",
                           "share/doc/daybreak/docs/show.png", "share/applications/daybreak.desktop",
                           "share/icons/hicolor/128x128/apps/daybreak.png"})
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;

  const fs::path entry = prefix / "share/applications/daybreak.desktop";
  const Result desktop = RunProgram({.argv = {"desktop-file-validate", entry.string()}});
  EXPECT_EQ(desktop.code, 0) << desktop.out;
  EXPECT_EQ(desktop.out, "");
  const host::RgbImage icon = host::ReadPngRgb((prefix / "share/icons/hicolor/128x128/apps/daybreak.png").string());
  EXPECT_EQ(icon.width, 128);
  EXPECT_EQ(icon.height, 128);
  // The manual pages come from --help, with what it does not say.
  const std::string page = testsupport::ReadText(prefix / "share/man/man6/daybreak.6");
  for (const char* part : {".TH DAYBREAK \"6\"", "\\-\\-headless", ".SH FILES", ".SH \"EXIT STATUS\"", ".SH ENVIRONMENT"})
    EXPECT_NE(page.find(part), std::string::npos) << part;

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
}

TEST(Install, AloneItNamesTheFoldersItSearched) {
  const testsupport::ScratchDir dir;
  const fs::path root = fs::weakly_canonical(dir);
  fs::create_directories(root / "bin");
  fs::create_directories(root / "empty");
  fs::copy_file(DAYBREAK_EXE, root / "bin" / "daybreak");
  const std::string exe = (root / "bin" / "daybreak").string();
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{}, "daybreak: no object files in " + (root / "bin").string() + " or " + (root / "share" / "daybreak").string() +
               "; --dir DIR names their folder"},
      {{"--dir", (root / "empty").string()}, "daybreak: no object files in " + (root / "empty").string()},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {exe, "--headless", "--until", "2"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Result r = RunProgram({.argv = argv, .dir = root});
    EXPECT_EQ(r.code, 2) << CommandLine(c.args);
    // The run-time error line as the DOS program printed it, then the host's.
    EXPECT_EQ(r.out, "Runtime error 2: Pros3.Jaf: file not found\n") << CommandLine(c.args);
    EXPECT_EQ(r.err, c.line + "\n") << CommandLine(c.args);
  }
}
