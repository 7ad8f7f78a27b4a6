// The show in a real window under Xvfb, driven by real keys (xdotool): pause
// holds the show, Right moves it 5 s on, Page Down goes to the next step, F12
// writes the frame on screen as the capture has it, Esc ends the show. Every
// check waits for its condition, generously, as a loaded machine may be slow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/png/png_file.h"
#include "tests/support/program.h"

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

bool OnPath(const char* program) {
  return testsupport::RunProgram(std::string("command -v ") + program + " >/dev/null").code == 0;
}

// A program started with arguments as they are (no shell), ended when it goes.
class Process {
 public:
  // extraEnv: NAME=VALUE settings on top of this process's environment;
  // keepFd: a descriptor the program inherits; stderrFile: where its errors go.
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
          const fs::path& dir = {}, int keepFd = -1, const fs::path& stderrFile = {}) {
    pid_ = fork();
    if (pid_ != 0) return;
    for (const std::string& e : extraEnv) putenv(const_cast<char*>(e.c_str()));
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    const int err = stderrFile.empty() ? null : open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, STDERR_FILENO);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keepFd) close(fd);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  ~Process() {
    if (!Running()) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Running() {
    if (pid_ <= 0 || code_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  std::optional<int> Code() const { return code_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> code_;
};

// A program's standard output, or none when it fails.
std::optional<std::string> Output(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// An X server of our own; Xvfb picks a free display and tells its number.
class Display {
 public:
  Display() {
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_.emplace(std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                           "1280x1024x24", "-nolisten", "tcp"},
                  std::vector<std::string>{}, fs::path{}, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, int(Patience * 1000)) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  const std::string& Name() const { return name_; }   // empty when the server did not start

 private:
  std::optional<Process> xvfb_;
  std::string name_;
};

// The window title's status:
// "Daybreak - Step - m:ss.t / m:ss.t - order:row - seed N[ - loop][ - paused][ - sound N%| - muted]".
struct Status {
  std::string step;
  double seconds = 0;
  bool paused = false;
  bool loop = false;
  unsigned seed = 0;
};

std::optional<Status> ParseTitle(std::string title) {
  while (!title.empty() && std::isspace(static_cast<unsigned char>(title.back()))) title.pop_back();
  char step[64];
  int minutes = 0, end = -1;
  double seconds = 0;
  unsigned order = 0, row = 0, seed = 0;
  if (std::sscanf(title.c_str(), "Daybreak - %63[A-Za-z] - %d:%lf / %*d:%*f - %u:%u - seed %u%n", step, &minutes,
                  &seconds, &order, &row, &seed, &end) != 6 || end < 0)
    return std::nullopt;
  std::string rest = title.substr(size_t(end));
  const auto take = [&rest](const std::string& part) {
    if (rest.rfind(part, 0) != 0) return false;
    rest.erase(0, part.size());
    return true;
  };
  Status s{step, minutes * 60 + seconds, false, false, seed};
  s.loop = take(" - loop");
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
  std::optional<std::string> Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    std::vector<std::string> withDisplay{"env", "DISPLAY=" + display_};
    withDisplay.insert(withDisplay.end(), args.begin(), args.end());
    return Output(withDisplay);
  }
  std::string display_;
  std::string window_;
};

std::string Slurp(const fs::path& p) {
  std::ifstream f(p);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(WindowKeys, PauseSeekStepAndScreenshotInARealWindow) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  Display display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const fs::path dir = testsupport::ScratchPath("window-keys");
  fs::create_directories(dir);
  Viewer viewer(display.Name());
  Process daybreak({DAYBREAK_EXE, "--seed", "1"}, {"DISPLAY=" + display.Name(), "SDL_AUDIODRIVER=dummy"}, dir, -1,
                dir / "stderr");
  ASSERT_TRUE(viewer.FindWindow()) << Slurp(dir / "stderr");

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
  EXPECT_TRUE(WaitFor([&] { return !daybreak.Running(); })) << "Esc ends the show";
  EXPECT_EQ(daybreak.Code(), 0);
  ASSERT_FALSE(shot.empty()) << Slurp(dir / "stderr");
  const std::string name = shot.filename().string();
  EXPECT_NE(Slurp(dir / "stderr").find("screenshot " + name + "\n"), std::string::npos) << "one line names it";

  // Its pixels are the capture's frame of that retrace.
  const int retrace = std::stoi(name.substr(9, 6));
  char range[64];
  std::snprintf(range, sizeof range, "--from %.3f --until %.3f", std::max(0.0, retrace / 70.0 - 0.5),
                retrace / 70.0 + 0.5);
  const fs::path frames = dir / "frames";
  const auto capture = testsupport::RunProgram(std::string(DAYBREAK_EXE) + " --seed 1 --capture " + frames.string() +
                                               " " + range);
  ASSERT_EQ(capture.code, 0) << capture.err;
  const fs::path same = frames / ("frame-" + name.substr(9));
  ASSERT_TRUE(fs::exists(same)) << same;
  const host::RgbImage got = host::ReadPngRgb(shot.string()), want = host::ReadPngRgb(same.string());
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_TRUE(got.rgb == want.rgb) << name << " differs from the capture's frame";
  fs::remove_all(dir);
}

// The screenshot F12 writes now, by the line that names it; empty if none
// comes.
std::string NextScreenshot(Viewer& viewer, const fs::path& stderrFile) {
  const auto names = [&] {
    std::vector<std::string> found;
    std::istringstream lines(Slurp(stderrFile));
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("daybreak: screenshot ", 0) == 0) found.push_back(line.substr(21));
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
  Display display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  const fs::path dir = testsupport::ScratchPath("window-pointer");
  fs::create_directories(dir);
  Viewer viewer(display.Name());
  Process daybreak({DAYBREAK_EXE, "--seed", "1234"}, {"DISPLAY=" + display.Name(), "SDL_AUDIODRIVER=dummy"}, dir, -1,
                   dir / "stderr");
  ASSERT_TRUE(viewer.FindWindow()) << Slurp(dir / "stderr");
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
  ASSERT_FALSE(on.empty() || back.empty()) << Slurp(dir / "stderr");
  EXPECT_EQ(RetraceOf(on), RetraceOf(at) + 1);
  EXPECT_EQ(RetraceOf(back), RetraceOf(at));
  EXPECT_TRUE(host::ReadPngRgb((dir / back).string()).rgb == atPixels.rgb) << "the frame back is the frame again";
  EXPECT_TRUE(viewer.Read() && viewer.Read()->paused);

  viewer.Press("Escape");
  EXPECT_TRUE(WaitFor([&] { return !daybreak.Running(); })) << "Esc ends the show";
  EXPECT_EQ(daybreak.Code(), 0);
  fs::remove_all(dir);
}

}  // namespace
