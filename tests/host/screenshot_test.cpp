// Where the window's screenshots go and how they are written: the pictures
// folder as xdg-user-dir names it, when it names one, else the current
// folder; a file of its own each time, never over an earlier one; and the
// reason when a folder takes none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "host/window/screenshot.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"
#include "tests/support/user_dirs.h"

namespace {

namespace fs = std::filesystem;

TEST(PicturesFolder, IsWhatXdgUserDirNamesWhenThatIsAFolder) {
  const testsupport::ScratchDir dir;
  const fs::path odd = dir / "my $(pictures) 'n \"stuff\"";
  fs::create_directories(odd);
  std::ofstream(dir / "file") << "not a folder";
  struct Case {
    const char* name;
    std::string body;   // the script's
    std::string folder;
  };
  const Case cases[] = {
      {"a folder", "[ \"$1\" = PICTURES ] && echo " + dir.string(), dir.string()},
      {"without a line's end", "printf %s " + dir.string(), dir.string()},
      {"its name as it is", "cat <<'END'\n" + odd.string() + "\nEND", odd.string()},
      {"relative", "echo Pictures", ""},
      {"not there", "echo " + (dir / "gone").string(), ""},
      {"a file", "echo " + (dir / "file").string(), ""},
      {"nothing", "true", ""},
      {"two lines", "echo " + dir.string() + "; echo " + dir.string(), ""},
      {"a failure", "echo " + dir.string() + "; exit 1", ""},
      {"too much", "head -c 100000 /dev/zero | tr '\\0' /", ""},
  };
  for (const Case& c : cases) {
    const testsupport::ScratchDir script(std::to_string(&c - cases));
    const testsupport::ScopedPath path(testsupport::FakeUserDirs(script, c.body));
    EXPECT_EQ(host::PicturesFolder(), c.folder) << c.name;
  }
  const testsupport::ScopedPath none(dir.string());
  EXPECT_EQ(host::PicturesFolder(), "") << "no xdg-user-dir at all";
}

TEST(PicturesFolder, GivesUpOnAnAnswerThatDoesNotCome) {
  const testsupport::ScratchDir dir;
  const testsupport::ScopedPath path(testsupport::FakeUserDirs(dir, "sleep 30"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(host::PicturesFolder(), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "a window never waits long";
}

std::vector<uint8_t> Frame(uint8_t shade) { return std::vector<uint8_t>(size_t(host::FramePixels) * 3, shade); }

TEST(SaveScreenshot, NeverWritesOverAnEarlierFile) {
  const testsupport::ScratchDir dir;
  std::ofstream(dir / "daybreak-000009.png") << "someone's own";
  const std::vector<uint8_t> first = Frame(10), second = Frame(20), third = Frame(30);
  const host::SavedShot a = host::SaveScreenshot(dir.string(), 7, first.data());
  const host::SavedShot b = host::SaveScreenshot(dir.string() + "/", 7, second.data());
  const host::SavedShot c = host::SaveScreenshot(dir.string(), 9, third.data());
  EXPECT_EQ(a.problem + b.problem + c.problem, "");
  EXPECT_EQ(a.name, "daybreak-000007.png");
  EXPECT_EQ(b.name, "daybreak-000007-2.png");
  EXPECT_EQ(c.name, "daybreak-000009-2.png");
  EXPECT_EQ(a.path, (dir / a.name).string());
  EXPECT_EQ(b.path, (dir / b.name).string());
  EXPECT_EQ(host::ReadPngRgb(a.path).rgb, first);
  EXPECT_EQ(host::ReadPngRgb(b.path).rgb, second);
  EXPECT_EQ(host::ReadPngRgb(c.path).rgb, third);
  EXPECT_EQ(testsupport::ReadText(dir / "daybreak-000009.png"), "someone's own");
}

TEST(SaveScreenshot, InTheCurrentFolderWhenNoneIsNamed) {
  const testsupport::ScratchDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir);
  const std::vector<uint8_t> frame = Frame(40);
  const host::SavedShot shot = host::SaveScreenshot("", 42, frame.data());
  fs::current_path(before);
  EXPECT_EQ(shot.problem, "");
  EXPECT_EQ(shot.path, "daybreak-000042.png");
  EXPECT_EQ(host::ReadPngRgb((dir / shot.path).string()).rgb, frame);
}

// A folder that takes no file, for anyone (root too): the reason, and
// nothing left behind.
TEST(SaveScreenshot, SaysWhyAFolderTookNoFile) {
  const testsupport::ScratchDir dir;
  const std::vector<uint8_t> frame = Frame(50);
  struct Case {
    std::string folder;
  };
  for (const Case& c : {Case{"/sys"}, Case{(dir / "gone").string()}}) {
    const std::string probe = c.folder + "/daybreak-probe.png";
    ASSERT_LT(open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666), 0) << probe;
    const std::string reason = std::strerror(errno);
    const host::SavedShot shot = host::SaveScreenshot(c.folder, 5, frame.data());
    EXPECT_EQ(shot.problem, c.folder + ": " + reason);
    EXPECT_EQ(shot.name + shot.path, "") << c.folder;
    EXPECT_FALSE(fs::exists(c.folder + "/daybreak-000005.png"));
  }
}

}  // namespace
