// The Debian package that make package builds, unpacked and run.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::RunProgram;

namespace {

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The package made from the build into out/, its path; empty when cpack failed.
fs::path Pack(const fs::path& out) {
  const Result pack = RunProgram({.argv = {CPACK, "--config", BUILD_DIR "/CPackConfig.cmake", "-B", out.string()}});
  EXPECT_EQ(pack.code, 0) << pack.out << pack.err;
  const std::string arch = FirstLine(RunProgram({.argv = {"dpkg", "--print-architecture"}}).out);
  const fs::path deb = out / ("daybreak_" VERSION "_" + arch + ".deb");
  EXPECT_TRUE(fs::is_regular_file(deb)) << pack.out;
  return fs::is_regular_file(deb) ? deb : fs::path();
}

}  // namespace

// lintian, pedantic and with its informational and experimental tags,
// finds nothing to say about the package of a Release build, which make
// package makes (the others are not hardened).
TEST(Package, LintianHasNothingToSay) {
  if (std::string(BUILD_TYPE) != "Release") GTEST_SKIP() << "a " BUILD_TYPE " build, not the package's";
  const testsupport::ScratchDir dir;
  const fs::path deb = Pack(dir);
  ASSERT_FALSE(deb.empty());
  const Result lint =
      RunProgram({.argv = {"lintian", "--pedantic", "--display-info", "--display-experimental", deb.string()}});
  EXPECT_EQ(lint.code, 0) << lint.out;
  EXPECT_EQ(lint.out, "");
}

// Packed again later elsewhere, the package is the same to the byte.
TEST(Package, PackedAgainItIsTheSame) {
  const testsupport::ScratchDir dir;
  const fs::path deb = Pack(dir / "first");
  ASSERT_FALSE(deb.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));   // the clock's seconds move on
  const fs::path again = Pack(dir / "second");
  ASSERT_FALSE(again.empty());
  EXPECT_TRUE(testsupport::ReadBytes(deb) == testsupport::ReadBytes(again)) << "the package changed with the time";
}

TEST(Package, UnpackedPackageRunsFromAnotherFolder) {
  const testsupport::ScratchDir dir;
  const fs::path deb = Pack(dir / "out");
  ASSERT_FALSE(deb.empty());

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
