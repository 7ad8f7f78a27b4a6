// modplay in real time on a terminal, driven by its keys as a user would:
// pause holds the song where it is, Right and Left land on the first tick of
// the next and the previous order exactly as a straight play reaches it, and
// every way out leaves the terminal as it was. The sound device is SDL's
// dummy driver, which takes the sound in real time without hardware.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/music/module_builder.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using musictest::Note;

namespace {

constexpr const char* Right = "\x1b[C";
constexpr const char* Left = "\x1b[D";
constexpr double Patience = 10;   // seconds for anything the test waits on

// Three orders of 16 rows (about 1.9 s each), a different note on each row of
// each order, so that the card's registers tell every place apart.
musictest::TestModule ThreeOrders() {
  musictest::TestModule m;
  m.samples[0] = musictest::MakeSample(32, 0, 32);
  m.songLength = 3;
  for (int order = 0; order < 3; ++order) {
    m.orders[size_t(order)] = uint8_t(order);
    for (int row = 0; row < 16; ++row) m.Cell(order, row, 0, Note(1 + order * 16 + row % 16), 1);
    m.Effect(order, 15, 1, 0xD, 0x00);
  }
  return m;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class ModplayKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> bytes = ThreeOrders().Bytes();
    module = (dir / "three.mod").string();
    std::ofstream(module, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::unique_ptr<testsupport::Program> Start(std::vector<std::string> args) {
    args.insert(args.begin(), MODPLAY_EXE);
    args.push_back(module);
    auto run = std::make_unique<testsupport::Program>(
        testsupport::Command{.argv = args, .env = {{"SDL_AUDIODRIVER", "dummy"}}, .terminal = true});
    EXPECT_TRUE(run->WaitForSettings(testsupport::KeyByKey, Patience)) << "no keys: " << run->Screen();
    return run;
  }

  // The tick lines of a straight play off the clock: what every landing and
  // what follows it must match.
  std::vector<std::string> StraightTicks() {
    const testsupport::Result r =
        testsupport::RunProgram({.argv = {MODPLAY_EXE, "--ticks", "--seconds", "6", "--wav", "/dev/null", module}});
    EXPECT_EQ(r.code, 0) << r.err;
    return Lines(r.out);
  }

  // Ctrl-Z: stopped, with the terminal as it was.
  static void StopWithCtrlZ(testsupport::Program& run) {
    run.Type("\x1a");
    int status = 0;
    ASSERT_TRUE(run.NextState(status, Patience));
    ASSERT_TRUE(WIFSTOPPED(status)) << run.Screen();
    EXPECT_TRUE(testsupport::SameSettings(run.Settings(), run.Original()));
  }

  const testsupport::ScratchDir dir;
  std::string module;
};

// The time a status line shows, "0:01.2", at the last "paused" or the last
// line drawn before at.
std::string TimeShown(const std::string& out, size_t at) {
  const size_t line = out.rfind("] ", at);
  return line == std::string::npos ? "" : out.substr(line + 2, out.find(' ', line + 2) - line - 2);
}

double Seconds(const std::string& clock) {
  const size_t colon = clock.find(':');
  return std::stod(clock.substr(0, colon)) * 60 + std::stod(clock.substr(colon + 1));
}

}  // namespace

TEST_F(ModplayKeys, PauseHoldsThePosition) {
  auto run = Start({});
  ASSERT_NE(run->WaitFor("0:00.5 / 0:05.7", Patience), std::string::npos) << run->Screen();
  run->Type(" ");
  const size_t paused = run->WaitFor("paused", Patience);
  ASSERT_NE(paused, std::string::npos) << run->Screen();
  const std::string held = TimeShown(run->Screen(), paused);
  run->Read(0.8);
  const std::string whilePaused = run->Screen().substr(paused);
  EXPECT_EQ(whilePaused.find("] ", 1), std::string::npos) << "the status moved while paused: " << whilePaused;
  run->Type(" ");
  const size_t resumed = run->WaitFor("] ", Patience, paused + 1);
  ASSERT_NE(resumed, std::string::npos) << run->Screen();
  const double after = Seconds(TimeShown(run->Screen(), resumed + 1));
  EXPECT_GE(after, Seconds(held));
  EXPECT_LT(after, Seconds(held) + 0.5) << "the song went on while paused";
  run->Type("q");
  EXPECT_EQ(run->Wait(Patience).code, 0) << run->Screen();
}

// Right from the first order lands on the second one's first tick, Left
// from there on the song's start, Right at the last order does nothing; and
// after each landing the song goes on as a straight play does.
TEST_F(ModplayKeys, OrdersLandWhereAStraightPlayIs) {
  const std::vector<std::string> straight = StraightTicks();
  ASSERT_GT(straight.size(), 250u);
  const size_t secondOrder = 16 * 6;   // ticks of order 0: its rows at speed 6
  ASSERT_EQ(straight[secondOrder].substr(0, 7), "97 1 0 ");
  ASSERT_EQ(straight[2 * secondOrder].substr(0, 8), "193 2 0 ");

  auto run = Start({"--ticks"});
  struct Move {
    const char* name;
    const char* key;
    size_t landing;   // index of the straight play's line landed on
  };
  const Move moves[] = {
      {"Right from order 0", Right, secondOrder},
      {"Left from order 1", Left, 0},
      {"Right from order 0 again", Right, secondOrder},
      {"Right from order 1", Right, 2 * secondOrder},
  };
  size_t from = 0;
  for (const Move& m : moves) {
    ASSERT_NE(run->WaitFor("\n", Patience, from), std::string::npos) << m.name;
    run->Type(m.key);
    const size_t at = run->WaitFor("\n" + straight[m.landing] + "\r\n", Patience, from);
    ASSERT_NE(at, std::string::npos) << m.name << ": no landing in " << run->Screen().substr(from);
    run->Read(0.3);
    const std::vector<std::string> after = Lines(run->Screen().substr(at + 1));
    ASSERT_GE(after.size(), 6u) << m.name;
    for (size_t i = 0; i + 1 < after.size() && i < 10; ++i)   // the last line may be cut
      EXPECT_EQ(after[i], straight[m.landing + i]) << m.name << ", line " << i << " after landing";
    from = at + 1;
  }
  // The last order has no order after it: the song plays on.
  const size_t before = run->Screen().rfind('\n') + 1;
  run->Type(Right);
  run->Read(0.3);
  const std::vector<std::string> on = Lines(run->Screen().substr(before));
  ASSERT_GE(on.size(), 4u);
  for (size_t i = 0; i + 2 < on.size(); ++i)   // the last line may be cut
    EXPECT_EQ(std::stoul(on[i + 1]), std::stoul(on[i]) + 1) << "Right at the last order moved the song";
  run->Type("q");
  EXPECT_EQ(run->Wait(Patience).code, 0) << run->Screen();
}

TEST_F(ModplayKeys, EveryWayOutRestoresTheTerminal) {
  struct Way {
    const char* name;
    const char* keys;   // typed, or nullptr: SIGTERM sent
    int code;
  };
  const Way ways[] = {
      {"q", "q", 0},
      {"Q", "Q", 0},
      {"Esc", "\x1b", 0},
      {"Ctrl-C", "\x03", 130},
      {"SIGTERM", nullptr, 130},
  };
  for (const Way& w : ways) {
    auto run = Start({});
    if (w.keys)
      run->Type(w.keys);
    else
      run->Signal(SIGTERM);
    EXPECT_EQ(run->Wait(Patience).code, w.code) << w.name << ": " << run->Screen();
    EXPECT_TRUE(testsupport::SameSettings(run->Settings(), run->Original())) << w.name;
  }
}

// A signal while paused ends modplay as one while playing does: exit 130,
// the terminal as it was.
TEST_F(ModplayKeys, EverySignalWhilePausedEndsItCleanly) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    auto run = Start({});
    run->Type(" ");
    ASSERT_NE(run->WaitFor("paused", Patience), std::string::npos) << run->Screen();
    run->Signal(signal);
    EXPECT_EQ(run->Wait(Patience).code, 130) << strsignal(signal) << ": " << run->Screen();
    EXPECT_TRUE(testsupport::SameSettings(run->Settings(), run->Original())) << strsignal(signal);
  }
}

// Ctrl-Z hands the terminal back while modplay is stopped; continued in the
// foreground, it takes the keys again.
TEST_F(ModplayKeys, StoppedWithCtrlZAndContinued) {
  auto run = Start({});
  ASSERT_NO_FATAL_FAILURE(StopWithCtrlZ(*run));
  run->Signal(SIGCONT);
  int status = 0;
  ASSERT_TRUE(run->NextState(status, Patience));
  EXPECT_TRUE(WIFCONTINUED(status));
  EXPECT_TRUE(run->WaitForSettings(testsupport::KeyByKey, Patience));
  run->Type("q");
  EXPECT_EQ(run->Wait(Patience).code, 0) << run->Screen();
  EXPECT_TRUE(testsupport::SameSettings(run->Settings(), run->Original()));
}

// Stopped and sent on in the background, as bg does: the terminal stays as
// the shell has it, no status line is drawn over the shell's, and the end
// does not wait for the foreground.
TEST_F(ModplayKeys, InTheBackgroundTheTerminalIsLeftAlone) {
  auto run = Start({});
  ASSERT_NO_FATAL_FAILURE(StopWithCtrlZ(*run));
  run->ContinueInBackground();
  int status = 0;
  ASSERT_TRUE(run->NextState(status, Patience));
  EXPECT_TRUE(WIFCONTINUED(status));
  const size_t continued = run->Screen().size();
  run->Read(0.5);
  EXPECT_TRUE(testsupport::SameSettings(run->Settings(), run->Original()));
  EXPECT_EQ(run->Screen().find("] ", continued), std::string::npos) << run->Screen().substr(continued);
  run->Signal(SIGTERM);
  EXPECT_EQ(run->Wait(Patience).code, 130) << run->Screen();
  EXPECT_TRUE(testsupport::SameSettings(run->Settings(), run->Original()));
}
