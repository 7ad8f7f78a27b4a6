// cmake --install into a folder of its own, and daybreak copied alone.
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

}  // namespace

TEST(Install, InstalledProgramsRunFromAnotherFolder) {
  const fs::path prefix = testsupport::ScratchPath("install-test");
  const ProgramRun install = RunProgram(std::string(CMAKE) + " --install " BUILD_DIR " --prefix " + prefix.string());
  ASSERT_EQ(install.code, 0) << install.err;
  for (const char* file : {"bin/daybreak", "bin/modplay", "share/daybreak/Pros3.Jaf", "share/daybreak/1.Jaf",
                           "share/daybreak/2.Jaf", "share/daybreak/4.Jaf", "share/daybreak/5.Jaf", "share/man/man6/daybreak.6",
                           "share/man/man1/modplay.1", "share/doc/daybreak/README.md", "share/doc/daybreak/not-bugs.md",
                           "share/doc/daybreak/docs/show.png", "share/applications/daybreak.desktop",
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
  const std::string page = Text(prefix / "share/man/man6/daybreak.6");
  for (const char* part : {".TH DAYBREAK \"6\"", "\\-\\-headless", ".SH FILES", ".SH \"EXIT STATUS\"", ".SH ENVIRONMENT"})
    EXPECT_NE(page.find(part), std::string::npos) << part;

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

TEST(Install, AloneItNamesTheFoldersItSearched) {
  const fs::path root = fs::weakly_canonical(testsupport::ScratchPath("alone-test"));
  fs::create_directories(root / "bin");
  fs::create_directories(root / "empty");
  fs::copy_file(DAYBREAK_EXE, root / "bin" / "daybreak");
  const std::string exe = (root / "bin" / "daybreak").string();
  struct Case {
    std::string args, line;
  };
  const Case cases[] = {
      {"", "daybreak: no object files in " + (root / "bin").string() + " or " + (root / "share" / "daybreak").string() +
               "; --dir DIR names their folder"},
      {"--dir " + (root / "empty").string(), "daybreak: no object files in " + (root / "empty").string()},
  };
  for (const Case& c : cases) {
    const ProgramRun r = RunProgram("cd " + root.string() + " && " + exe + " --headless --until 2 " + c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    // The run-time error line as the DOS program printed it, then the host's.
    EXPECT_EQ(r.out, "Runtime error 2: Pros3.Jaf: file not found\n") << c.args;
    EXPECT_EQ(r.err, c.line + "\n") << c.args;
  }
  fs::remove_all(root);
}
