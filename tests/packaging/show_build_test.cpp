// make run on a machine without apt-get that has none of the tests'
// packages: the show is built and started, and installs from there; with a
// library missing, make run names it and stops before any build.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/packaging/shadow_path.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::RunProgram;

namespace {

// make run with pkg-config knowing none of the modules named, on a PATH
// without apt-get and with no display to open.
Result MakeRun(const fs::path& dir, const std::string& without) {
  const std::string path = testsupport::ShadowPath(
      dir / "bin", {"apt", "apt-get"},
      {{"pkg-config", "for arg; do case $arg in " + without + ") exit 1;; esac; done\nexec " PKG_CONFIG " \"$@\"\n"}});
  return RunProgram({.argv = {"make", "-C", SOURCE_DIR, "run", "BUILD=" + (dir / "build").string(), "JOBS=8"},
                     .env = {{"PATH", path}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                             {"SDL_VIDEODRIVER", "x11"}, {"MAKEFLAGS", std::nullopt}, {"MFLAGS", std::nullopt},
                             {"MAKELEVEL", std::nullopt}}});
}

}  // namespace

TEST(ShowBuild, MakeRunWithoutAptOrTheTestsPackagesBuildsAndStartsTheShow) {
  const testsupport::ScratchDir dir;
  const Result run = MakeRun(dir, "libopenmpt*");
  // The one line the configure says, and the show's own when it finds no display.
  EXPECT_EQ(run.err.find("Warning"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.rfind("Left out: the tests (no libopenmpt); make test installs what they need\n", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("\ndaybreak: no display ("), std::string::npos) << run.err;
  EXPECT_NE(run.code, 0);

  const std::string prefix = (dir / "prefix").string();
  const Result install = RunProgram({.argv = {CMAKE, "--install", (dir / "build").string(), "--prefix", prefix}});
  ASSERT_EQ(install.code, 0) << install.out << install.err;
  for (const char* file : {"bin/daybreak", "bin/modplay", "share/daybreak/5.Jaf", "share/man/man6/daybreak.6.gz",
                           "share/man/man1/modplay.1.gz"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / file)) << file;
  const Result r = RunProgram({.argv = {prefix + "/bin/daybreak", "--headless", "--no-sound"}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
}

TEST(ShowBuild, MakeRunWithoutAptNamesAMissingLibraryAndBuildsNothing) {
  const testsupport::ScratchDir dir;
  const Result run = MakeRun(dir, "sdl2");
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.err.find("  SDL 2 (pkg-config sdl2)\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("apt-get install libsdl2-dev\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("dnf install SDL2-devel\n"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("pacman -S sdl2\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("CMake"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir / "build"));
}
