// The show built as make run builds it on a machine that has none of the
// tests' packages, and installed from there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using testsupport::Result;
using testsupport::RunProgram;

TEST(ShowBuild, WithoutTheTestsPackagesItBuildsAndInstalls) {
  const testsupport::ScratchDir dir;
  // pkg-config as it answers where libopenmpt is not installed.
  const fs::path fake = dir / "pkg-config";
  std::ofstream(fake) << "#!/bin/sh\n"
                         "for arg; do case $arg in libopenmpt*) exit 1;; esac; done\n"
                         "exec " PKG_CONFIG " \"$@\"\n";
  fs::permissions(fake, fs::perms::owner_all);
  const std::string build = (dir / "build").string(), prefix = (dir / "prefix").string();

  const Result configure = RunProgram({.argv = {CMAKE, "-S", SOURCE_DIR, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                                                "-DPKG_CONFIG_EXECUTABLE=" + fake.string()}});
  ASSERT_EQ(configure.code, 0) << configure.out << configure.err;
  EXPECT_NE(configure.out.find("\n-- Left out: the tests (no libopenmpt); make test installs what they need\n"),
            std::string::npos)
      << configure.out;
  const Result show = RunProgram({.argv = {CMAKE, "--build", build, "--target", "show", "-j", "8"}});
  ASSERT_EQ(show.code, 0) << show.out << show.err;
  const Result install = RunProgram({.argv = {CMAKE, "--install", build, "--prefix", prefix}});
  ASSERT_EQ(install.code, 0) << install.out << install.err;
  for (const char* file : {"bin/daybreak", "bin/modplay", "share/daybreak/5.Jaf", "share/man/man6/daybreak.6.gz",
                           "share/man/man1/modplay.1.gz", "share/icons/hicolor/128x128/apps/daybreak.png"})
    EXPECT_TRUE(fs::is_regular_file(fs::path(prefix) / file)) << file;
  const Result r = RunProgram({.argv = {prefix + "/bin/daybreak", "--headless", "--no-sound"}});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
}
