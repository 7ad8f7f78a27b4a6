// The show in a real window under Xvfb, driven by real keys (xdotool): pause
// holds the show, Right moves it 5 s on, Page Down goes to the next step, F12
// writes the frame on screen as the capture has it, Esc ends the show; a part
// loops, and [ and ] change the pace. Every check waits for its condition,
// generously, as a loaded machine may be slow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/png/png_file.h"
#include "tests/support/display.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"
#include "tests/support/user_dirs.h"

namespace fs = std::filesystem;

namespace {

constexpr double Patience = 30;   // seconds any one condition may take

bool WaitFor(const std::function<bool()>& done, double seconds = Patience) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

bool OnPath(const char* program) { return !testsupport::FindOnPath(program).empty(); }

// daybreak in a window on the display, with the seed and any other options,
// running in dir, writing its errors to dir/stderr and its screenshots into
// dir, its pictures folder.
testsupport::Program Daybreak(const testsupport::Display& display, const fs::path& dir, const std::string& seed,
                              const std::vector<std::string>& more = {}) {
  std::vector<std::string> argv = {DAYBREAK_EXE, "--seed", seed};
  argv.insert(argv.end(), more.begin(), more.end());
  return testsupport::Program({.argv = argv,
                               .env = {{"DISPLAY", display.Name()},
                                       {"SDL_AUDIODRIVER", "dummy"},
                                       {"PATH", testsupport::PicturesIn(dir / "user-dirs", dir)}},
                               .dir = dir,
                               .out = testsupport::Stream::Null(),
                               .err = testsupport::Stream::File(dir / "stderr")});
}

// The window title's status: "Daybreak - Step title - m:ss.t / m:ss.t -
// order:row - seed N[ - loop[ m:ss.t-m:ss.t]][ - speed P][ - paused][ - sound N%| - muted]".
struct Status {
  std::string step;
  double seconds = 0;
  bool paused = false;
  bool loop = false;
  unsigned seed = 0;
  std::string part;      // "0:40.0-0:42.0" while a part loops
  std::string speed;     // "0.5" at another pace
};

std::optional<Status> ParseTitle(std::string title) {
  while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back()))) title.pop_back();
  char step[64];
  int minutes = 0, end = -1;
  double seconds = 0;
  unsigned order = 0, row = 0, seed = 0;
  if (std::sscanf(title.c_str(), "Daybreak - %63[A-Za-z ] - %d:%lf / %*d:%*f - %u:%u - seed %u%n", step, &minutes,
                  &seconds, &order, &row, &seed, &end) != 6 || end < 0)
    return std::nullopt;
  std::string name = step;
  name.erase(name.find_last_not_of(' ') + 1);
  std::string rest = title.substr(size_t(end));
  const auto take = [&rest](const std::string& part) {
    if (rest.rfind(part, 0) != 0) return false;
    rest.erase(0, part.size());
    return true;
  };
  Status s{name, minutes * 60 + seconds, false, false, seed, "", ""};
  // The word after a part of the title, up to the next part.
  const auto word = [&rest] {
    const size_t end = std::min(rest.find(" - "), rest.size());
    std::string w = rest.substr(0, end);
    rest.erase(0, end);
    return w;
  };
  s.loop = take(" - loop");
  if (s.loop && rest.rfind(" - ", 0) != 0 && take(" ")) s.part = word();
  if (take(" - speed ")) s.speed = word();
  s.paused = take(" - paused");
  if (!take(" - muted") && rest.rfind(" - sound ", 0) == 0) rest.clear();
  if (!rest.empty()) return std::nullopt;
  return s;
}

// daybreak-NNNNNN.png
bool IsScreenshotName(const std::string& name) {
  const std::string prefix = "daybreak-", suffix = ".png";
  if (name.size() != prefix.size() + 6 + suffix.size() || name.rfind(prefix, 0) != 0 ||
      name.substr(prefix.size() + 6) != suffix)
    return false;
  return std::all_of(name.begin() + long(prefix.size()), name.begin() + long(prefix.size()) + 6,
                     [](char c) { return c >= '0' && c <= '9'; });
}

class Viewer {
 public:
  explicit Viewer(const std::string& display) : display_(display) {}

  bool FindWindow() {
    return WaitFor([&] {
      const auto ids = Xdotool({"search", "--name", "^Daybreak"});
      if (!ids || ids->empty()) return false;
      window_ = ids->substr(0, ids->find('\n'));
      return true;
    });
  }
  std::optional<Status> Read() {
    const auto title = Xdotool({"getwindowname", window_});
    return title ? ParseTitle(*title) : std::nullopt;
  }
  // Waits for a status that satisfies the condition; the last one read.
  std::optional<Status> Await(const std::function<bool(const Status&)>& ok) {
    std::optional<Status> last;
    WaitFor([&] {
      if (const auto s = Read()) last = s;
      return last && ok(*last);
    });
    return last;
  }
  void Press(const std::string& key) {
    Xdotool({"windowfocus", window_});
    Xdotool({"key", key});
  }
  // A left click at a point of the window.
  void Click(int x, int y) {
    Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
    Xdotool({"click", "1"});
  }

 private:
  // Its standard output, or none when it fails.
  std::optional<std::string> Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    const testsupport::Result r = testsupport::RunProgram({.argv = args, .env = {{"DISPLAY", display_}}});
    if (r.code != 0) return std::nullopt;
    return r.out;
  }
  std::string display_;
  std::string window_;
};

TEST(WindowKeys, PauseSeekStepAndScreenshotInARealWindow) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  testsupport::Display display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const testsupport::ScratchDir dir;
  Viewer viewer(display.Name());
  testsupport::Program daybreak = Daybreak(display, dir, "1");
  ASSERT_TRUE(viewer.FindWindow()) << testsupport::ReadText(dir / "stderr");

  // Playing, the time in the title moves.
  const auto first = viewer.Await([](const Status&) { return true; });
  ASSERT_TRUE(first) << "a status in the title";
  const auto playing = viewer.Await([&](const Status& s) { return s.seconds >= first->seconds + 0.5; });
  ASSERT_TRUE(playing && playing->seconds >= first->seconds + 0.5) << "the show plays";

  // Space pauses: the title says so, and its time holds.
  viewer.Press("space");
  const auto paused = viewer.Await([](const Status& s) { return s.paused; });
  ASSERT_TRUE(paused && paused->paused);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));   // the span over which the show would move
  const auto held = viewer.Read();
  ASSERT_TRUE(held);
  EXPECT_TRUE(held->paused);
  EXPECT_EQ(held->seconds, paused->seconds) << "the show held still while paused";
  EXPECT_EQ(held->step, paused->step);

  // Right: 5 s on, still paused (the tenths are cut, and the frame landed on
  // is the first at or after the target).
  viewer.Press("Right");
  const auto ahead = viewer.Await([&](const Status& s) { return s.seconds != held->seconds; });
  ASSERT_TRUE(ahead);
  EXPECT_GE(ahead->seconds - held->seconds, 4.95);
  EXPECT_LE(ahead->seconds - held->seconds, 5.25);
  EXPECT_TRUE(ahead->paused) << "a seek while paused stays paused";

  // Page Down: the next step.
  viewer.Press("Next");
  const auto next = viewer.Await([&](const Status& s) { return s.step != ahead->step; });
  ASSERT_TRUE(next);
  EXPECT_NE(next->step, ahead->step);
  EXPECT_GT(next->seconds, ahead->seconds);

  // F12: the frame on screen, as a file named by its retrace.
  viewer.Press("F12");
  fs::path shot;
  EXPECT_TRUE(WaitFor([&] {
    for (const auto& e : fs::directory_iterator(dir))
      if (IsScreenshotName(e.path().filename().string())) shot = e.path();
    return !shot.empty();
  }));

  viewer.Press("Escape");
  const testsupport::Result end = daybreak.Wait(Patience);
  EXPECT_FALSE(end.timedOut) << "Esc ends the show";
  EXPECT_EQ(end.code, 0);
  ASSERT_FALSE(shot.empty()) << testsupport::ReadText(dir / "stderr");
  const std::string name = shot.filename().string();
  EXPECT_NE(testsupport::ReadText(dir / "stderr").find("screenshot " + shot.string() + "\n"), std::string::npos)
      << "one line names it";

  // Its pixels are the capture's frame of that retrace.
  const int retrace = std::stoi(name.substr(9, 6));
  char from[32], until[32];
  std::snprintf(from, sizeof from, "%.3f", std::max(0.0, retrace / 70.0 - 0.5));
  std::snprintf(until, sizeof until, "%.3f", retrace / 70.0 + 0.5);
  const fs::path frames = dir / "frames";
  const auto capture = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--seed", "1", "--capture", frames.string(), "--from", from, "--until", until}});
  ASSERT_EQ(capture.code, 0) << capture.err;
  const fs::path same = frames / ("frame-" + name.substr(9));
  ASSERT_TRUE(fs::exists(same)) << same;
  const host::RgbImage got = host::ReadPngRgb(shot.string()), want = host::ReadPngRgb(same.string());
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_TRUE(got.rgb == want.rgb) << name << " differs from the capture's frame";
}

// The name of the screenshot F12 writes now, by the line that names it;
// empty if none comes.
std::string NextScreenshot(Viewer& viewer, const fs::path& stderrFile) {
  const auto names = [&] {
    std::vector<std::string> found;
    std::istringstream lines(testsupport::ReadText(stderrFile));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("daybreak: screenshot ", 0) == 0) found.push_back(fs::path(line.substr(21)).filename().string());
    return found;
  };
  const size_t before = names().size();
  viewer.Press("F12");
  std::string shot;
  WaitFor([&] {
    const auto now = names();
    if (now.size() > before) shot = now.back();
    return !shot.empty();
  });
  return shot;
}

int RetraceOf(const std::string& shot) { return std::stoi(shot.substr(9, 6)); }

TEST(WindowKeys, TheSeekBarFrameStepsLoopAndSeedInARealWindow) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  testsupport::Display display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const testsupport::ScratchDir dir;
  Viewer viewer(display.Name());
  testsupport::Program daybreak = Daybreak(display, dir, "1234");
  ASSERT_TRUE(viewer.FindWindow()) << testsupport::ReadText(dir / "stderr");
  const auto first = viewer.Await([](const Status&) { return true; });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->seed, 1234u) << "the run's seed, to see the same show again";
  EXPECT_FALSE(first->loop);

  viewer.Press("l");
  const auto looping = viewer.Await([](const Status& s) { return s.loop; });
  ASSERT_TRUE(looping && looping->loop) << "L shows loop in the status";

  // Paused, a click in the middle of the seek bar (the bottom strip of the
  // 960x720 picture) lands at half the show, 75.93 / 2 s.
  viewer.Press("space");
  ASSERT_TRUE(viewer.Await([](const Status& s) { return s.paused; }));
  viewer.Click(480, 710);
  const auto middle = viewer.Await([](const Status& s) { return s.seconds > 30; });
  ASSERT_TRUE(middle);
  EXPECT_NEAR(middle->seconds, 37.96, 0.2);
  EXPECT_TRUE(middle->paused);

  // . and , step one frame on and one back, each paused: the screenshots of
  // the frames before and after are those of retraces r + 1 and r.
  const std::string at = NextScreenshot(viewer, dir / "stderr");
  ASSERT_FALSE(at.empty());
  const host::RgbImage atPixels = host::ReadPngRgb((dir / at).string());
  viewer.Press("period");
  const std::string on = NextScreenshot(viewer, dir / "stderr");
  viewer.Press("comma");
  const std::string back = NextScreenshot(viewer, dir / "stderr");
  ASSERT_FALSE(on.empty() || back.empty()) << testsupport::ReadText(dir / "stderr");
  EXPECT_EQ(RetraceOf(on), RetraceOf(at) + 1);
  EXPECT_EQ(RetraceOf(back), RetraceOf(at));
  EXPECT_TRUE(host::ReadPngRgb((dir / back).string()).rgb == atPixels.rgb) << "the frame back is the frame again";
  EXPECT_TRUE(viewer.Read() && viewer.Read()->paused);

  // S opens the list of steps on the step shown (the cube, at half the
  // show); Down and Enter jump to the step after it, by its title.
  const auto before = viewer.Read();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->step, "Wireframe cube");
  viewer.Press("s");
  viewer.Press("Down");
  viewer.Press("Return");
  const auto jumped = viewer.Await([](const Status& s) { return s.step != "Wireframe cube"; });
  ASSERT_TRUE(jumped);
  EXPECT_EQ(jumped->step, "Curtain");
  EXPECT_NEAR(jumped->seconds, 43.3, 0.1);
  EXPECT_TRUE(jumped->paused);

  viewer.Press("Escape");
  const testsupport::Result end = daybreak.Wait(Patience);
  EXPECT_FALSE(end.timedOut) << "Esc ends the show";
  EXPECT_EQ(end.code, 0);
}

// The lines of a trace that say which frame was just shown, in order.
std::vector<uint64_t> FramesTraced(const fs::path& trace) {
  std::vector<uint64_t> frames;
  std::istringstream in(testsupport::ReadText(trace));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string seconds, event;
    uint64_t retrace = 0, tick = 0;
    std::string position;
    if (words >> seconds >> retrace >> tick >> position >> event && event == "frame") frames.push_back(retrace);
  }
  return frames;
}

// --from 40 --until 42 --loop: only the frames from 40 s to 42 s, again and
// again, each pass from the first of them; L ends the loop, and the show
// then ends at 42 s.
TEST(WindowKeys, APartLoopsInARealWindow) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  testsupport::Display display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const testsupport::ScratchDir dir;
  Viewer viewer(display.Name());
  testsupport::Program daybreak =
      Daybreak(display, dir, "1", {"--from", "40", "--until", "42", "--loop", "--trace-clock", "--trace", "trace"});
  ASSERT_TRUE(viewer.FindWindow()) << testsupport::ReadText(dir / "stderr");
  const auto first = viewer.Await([](const Status& s) { return !s.part.empty(); });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->part, "0:40.0-0:42.0");
  // Round twice: the show goes back to 40 s from near 42 s.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(viewer.Await([](const Status& s) { return s.seconds >= 41.8; }));
    ASSERT_TRUE(viewer.Await([](const Status& s) { return s.seconds < 40.5; }));
  }
  viewer.Press("l");
  ASSERT_TRUE(viewer.Await([](const Status& s) { return s.part.empty() && !s.loop; }));
  const testsupport::Result end = daybreak.Wait(Patience);
  EXPECT_FALSE(end.timedOut) << "the show ends at 42 s";
  EXPECT_EQ(end.code, 0);
  const std::vector<uint64_t> frames = FramesTraced(dir / "trace");
  ASSERT_FALSE(frames.empty()) << testsupport::ReadText(dir / "stderr");
  EXPECT_EQ(frames.front(), 2799u);
  EXPECT_EQ(frames.back(), 2939u);
  int wraps = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_TRUE(frames[i] >= 2799 && frames[i] <= 2939) << "frame " << frames[i];
    if (i > 0 && frames[i] < frames[i - 1]) {
      ++wraps;
      EXPECT_EQ(frames[i - 1], 2939u);
      EXPECT_EQ(frames[i], 2799u);
    } else if (i > 0) {
      EXPECT_EQ(frames[i], frames[i - 1] + 1) << "every frame of the part";
    }
  }
  EXPECT_GE(wraps, 2);
}

// --speed 0.5: the show's time moves half a second a second; ] is its own
// pace again, [ twice a quarter.
TEST(WindowKeys, AnotherPaceInARealWindow) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  testsupport::Display display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const testsupport::ScratchDir dir;
  Viewer viewer(display.Name());
  testsupport::Program daybreak = Daybreak(display, dir, "1", {"--from", "10", "--speed", "0.5"});
  ASSERT_TRUE(viewer.FindWindow()) << testsupport::ReadText(dir / "stderr");
  // The show's time over 8 s of the wall's, read from the title.
  const auto pace = [&viewer] {
    const auto at = [&viewer] {
      std::optional<Status> s = viewer.Read();
      return std::pair(std::chrono::steady_clock::now(), s ? s->seconds : -1.0);
    };
    const auto [from, start] = at();
    std::this_thread::sleep_for(std::chrono::seconds(8));
    const auto [to, end] = at();
    return (end - start) / std::chrono::duration<double>(to - from).count();
  };
  ASSERT_TRUE(viewer.Await([](const Status& s) { return s.speed == "0.5" && s.seconds > 10.2; }));
  EXPECT_NEAR(pace(), 0.5, 0.05);
  viewer.Press("bracketright");
  ASSERT_TRUE(viewer.Await([](const Status& s) { return s.speed.empty(); }));
  viewer.Press("bracketleft");
  viewer.Press("bracketleft");
  ASSERT_TRUE(viewer.Await([](const Status& s) { return s.speed == "0.25"; }));
  viewer.Press("BackSpace");
  ASSERT_TRUE(viewer.Await([](const Status& s) { return s.speed.empty(); }));
  viewer.Press("Escape");
  const testsupport::Result end = daybreak.Wait(Patience);
  EXPECT_FALSE(end.timedOut);
  EXPECT_EQ(end.code, 0);
}

}  // namespace
