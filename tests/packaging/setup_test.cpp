// scripts/setup.sh finds what is there as the build does and installs only
// what is missing; without apt-get it names what is missing, with its
// packages on Debian, Fedora and Arch, and stops.
#include <gtest/gtest.h>

#include <string>

#include "tests/packaging/shadow_path.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::RunProgram;

namespace {

// pkg-config as it answers where the libraries named are not installed.
std::string PkgConfigWithout(const std::string& modules) {
  return "for arg; do case $arg in " + modules + ") exit 1;; esac; done\nexec " PKG_CONFIG " \"$@\"\n";
}

Result RunSetup(const std::string& path, const char* part) {
  return RunProgram({.argv = {"bash", SOURCE_DIR "/scripts/setup.sh", part}, .env = {{"PATH", path}}});
}

}  // namespace

TEST(Setup, WithoutAptItGoesOnWhenNothingIsMissing) {
  const testsupport::ScratchDir dir;
  const std::string path = testsupport::ShadowPath(dir / "bin", {"apt", "apt-get"}, {});
  for (const char* part : {"show", "package", "test"}) {
    const Result r = RunSetup(path, part);
    EXPECT_EQ(r.code, 0) << part << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << part;
  }
}

TEST(Setup, WithoutAptItNamesWhatIsMissingAndStops) {
  const testsupport::ScratchDir dir;
  const std::string path = testsupport::ShadowPath(dir / "bin", {"apt", "apt-get", "help2man", "lintian"},
                                                   {{"pkg-config", PkgConfigWithout("sdl2|gtest")}});
  const Result show = RunSetup(path, "show");
  EXPECT_EQ(show.code, 1);
  EXPECT_EQ(show.out, "");
  EXPECT_EQ(show.err,
            "Missing, and there is no apt-get here to install it:\n"
            "  SDL 2 (pkg-config sdl2)\n"
            "  help2man (help2man on the PATH)\n"
            "Install it with the system's own packages and run this again:\n"
            "  Debian, Ubuntu:  apt-get install libsdl2-dev help2man\n"
            "  Fedora:          dnf install SDL2-devel help2man\n"
            "  Arch:            pacman -S sdl2 help2man\n");
  // A system that has no package for a need says so.
  const Result test = RunSetup(path, "test");
  EXPECT_EQ(test.code, 1);
  EXPECT_NE(test.err.find("  Fedora:          dnf install SDL2-devel help2man gtest-devel lintian\n"), std::string::npos)
      << test.err;
  EXPECT_NE(test.err.find("  Arch:            pacman -S sdl2 help2man gtest  (not packaged there: lintian)\n"),
            std::string::npos)
      << test.err;
}

// With apt-get it installs the Debian packages of what is missing, and no more.
TEST(Setup, WithAptItInstallsOnlyWhatIsMissing) {
  const testsupport::ScratchDir dir;
  const fs::path asked = dir / "asked";
  const std::string path =
      testsupport::ShadowPath(dir / "bin", {"help2man"},
                              {{"pkg-config", PkgConfigWithout("libpng")},
                               {"apt-get", "echo \"apt-get $*\" >>'" + asked.string() + "'\n"},
                               {"id", "echo 0\n"}});
  const Result r = RunSetup(path, "show");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Installing: libpng-dev help2man\n");
  EXPECT_EQ(testsupport::ReadText(asked), "apt-get update\napt-get install -y libpng-dev help2man\n");
}
