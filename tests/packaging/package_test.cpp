// The Debian package that make package builds, unpacked and run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::RunProgram;

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

}  // namespace

TEST(Package, UnpackedPackageRunsFromAnotherFolder) {
  const testsupport::ScratchDir dir;
  const Result pack =
      RunProgram({.argv = {CPACK, "--config", BUILD_DIR "/CPackConfig.cmake", "-B", (dir / "out").string()}});
  ASSERT_EQ(pack.code, 0) << pack.out << pack.err;
  const std::string arch = FirstLine(RunProgram({.argv = {"dpkg", "--print-architecture"}}).out);
  const fs::path deb = dir / "out" / ("daybreak_" VERSION "_" + arch + ".deb");
  ASSERT_TRUE(fs::is_regular_file(deb)) << pack.out;

  // dpkg-shlibdeps found the libraries the programs link; SDL, opened at run
  // time, is named by hand.
  const std::string depends = RunProgram({.argv = {"dpkg-deb", "-f", deb.string(), "Depends"}}).out;
  for (const char* package : {"libsdl2-2.0-0", "libpng16-16", "libstdc++6", "libc6 (>= "})
    EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;

  const fs::path root = dir / "root", elsewhere = dir / "elsewhere";
  ASSERT_EQ(RunProgram({.argv = {"dpkg-deb", "-x", deb.string(), root.string()}}).code, 0);
  fs::create_directories(elsewhere);
  const std::string bin = (root / "usr" / "bin").string();
  const Result show = RunProgram({.argv = {bin + "/daybreak", "--headless", "--until", "2"}, .dir = elsewhere});
  EXPECT_EQ(show.code, 0) << show.err;
  EXPECT_EQ(show.err, "");
  // modplay on the intro's own module, as the package's daybreak exports it.
  ASSERT_EQ(RunProgram({.argv = {bin + "/daybreak", "--export-assets", "assets"}, .dir = elsewhere}).code, 0);
  const Result song = RunProgram(
      {.argv = {bin + "/modplay", "--wav", "song.wav", "--seconds", "2", "assets/module.mod"}, .dir = elsewhere});
  EXPECT_EQ(song.code, 0) << song.err;
  EXPECT_EQ(fs::file_size(elsewhere / "song.wav"), 44u + 2 * 44100 * 4);
}
