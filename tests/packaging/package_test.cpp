// The Debian package that make package builds, unpacked and run.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/program.h"

namespace fs = std::filesystem;
using testsupport::ProgramRun;
using testsupport::RunProgram;

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TEST(Package, UnpackedPackageRunsFromAnotherFolder) {
  const fs::path dir = testsupport::ScratchPath("package-test");
  const ProgramRun pack = RunProgram(std::string(CPACK) + " --config " BUILD_DIR "/CPackConfig.cmake -B " +
                                     (dir / "out").string());
  ASSERT_EQ(pack.code, 0) << pack.out << pack.err;
  const std::string arch = FirstLine(RunProgram("dpkg --print-architecture").out);
  const fs::path deb = dir / "out" / ("daybreak_" VERSION "_" + arch + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << pack.out;

  // dpkg-shlibdeps found the libraries the programs link; SDL, opened at run
  // time, is named by hand.
  const std::string depends = RunProgram("dpkg-deb -f " + deb.string() + " Depends").out;
  for (const char* package : {"libsdl2-2.0-0", "libpng16-16", "libstdc++6", "libc6 (>= "})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;

  const fs::path root = dir / "root", elsewhere = dir / "elsewhere";
  ASSERT_EQ(RunProgram("dpkg-deb -x " + deb.string() + " " + root.string()).code, 0);
  fs::create_directories(elsewhere);
  const std::string bin = (root / "usr" / "bin").string(), in = "cd " + elsewhere.string() + " && ";
  const ProgramRun show = RunProgram(in + bin + "/daybreak --headless --until 2");
  EXPECT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(show.err, "");
  // modplay on the intro's own module, as the package's daybreak exports it.
  ASSERT_EQ(RunProgram(in + bin + "/daybreak --export-assets assets").code, 0);
  const ProgramRun song = RunProgram(in + bin + "/modplay --wav song.wav --seconds 2 assets/module.mod");
  EXPECT_EQ(song.code, 0) << song.err;
  EXPECT_EQ(fs::file_size(elsewhere / "song.wav"), 44u + 2 * 44100 * 4);
  fs::remove_all(dir);
}
