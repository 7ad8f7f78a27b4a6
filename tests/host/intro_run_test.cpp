// Runs the intro executable as a user would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/png_file.h"
#include "tests/support/program.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ProgramRun;

ProgramRun RunIntro(const std::string& args) { return testsupport::RunProgram(std::string(INTRO_EXE) + " " + args); }

fs::path TempDir(const char* name) {
  auto d = testsupport::ScratchPath(name);
  fs::create_directories(d);
  return d;
}

std::vector<std::vector<std::string>> TraceLines(const fs::path& p) {
  std::ifstream f(p);
  std::vector<std::vector<std::string>> lines;
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::vector<std::string> words;
    std::string w;
    while (s >> w) words.push_back(w);
    lines.push_back(words);
  }
  return lines;
}

}  // namespace

TEST(IntroRun, CaptureWritesOneFramePerRetraceUntilTheEnd) {
  const auto dir = TempDir("capture-test");
  const ProgramRun r = RunIntro("--capture " + (dir / "frames").string() + " --until 0.3 --seed 1");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "") << "an early end writes no console lines";
  // Retraces 0..20 end at or before 0.3 s.
  EXPECT_TRUE(fs::exists(dir / "frames" / "frame-000020.png"));
  EXPECT_FALSE(fs::exists(dir / "frames" / "frame-000021.png"));
  const auto frame = host::ReadPngRgb((dir / "frames" / "frame-000020.png").string());
  ASSERT_EQ(frame.rgb.size(), 320u * 200 * 3);
  // Mid-fade (step 21): one tone everywhere.
  for (size_t i = 0; i < frame.rgb.size(); i += 3) {
    ASSERT_EQ(frame.rgb[i], (21 << 2) | (21 >> 4));
    ASSERT_EQ(frame.rgb[i + 1], (10 << 2));
  }
  fs::remove_all(dir);
}

TEST(IntroRun, ClockTraceShowsFramesAndTicksAtTheirTimes) {
  const auto dir = TempDir("trace-test");
  const ProgramRun r = RunIntro("--headless --until 2 --trace-clock --trace " + (dir / "t.txt").string());
  EXPECT_EQ(r.code, 0);
  const auto lines = TraceLines(dir / "t.txt");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().back(), "start");
  double lastTime = 0, lastTick = 0;
  uint64_t frames = 0, ticks = 0;
  const double bios = 65536.0 / 1193182.0, player = 23863.0 / 1193182.0;
  bool playerRate = false;
  for (const auto& w : lines) {
    ASSERT_GE(w.size(), 5u);
    const double t = std::stod(w[0]);
    EXPECT_GE(t, lastTime);
    lastTime = t;
    if (w[4] == "frame") {
      EXPECT_EQ(std::stoull(w[1]), frames);
      ++frames;
      EXPECT_NEAR(t, frames / 70.0, 0.0006);
    } else if (w[4] == "tick") {
      ++ticks;
      EXPECT_EQ(std::stoull(w[2]), ticks);
      // The BIOS rate through the start-up fade (31 frames), later only the
      // player's 50 Hz once it has taken over.
      if (t < 31 / 70.0) {
        EXPECT_NEAR(t, ticks * bios, 0.0006);
      }
      const double gap = t - lastTick;
      if (playerRate) {
        EXPECT_NEAR(gap, player, 0.0011) << "tick " << ticks;
      } else if (ticks > 1 && std::abs(gap - bios) > 0.0011) {
        // The first tick after the player set its rate comes early.
        EXPECT_LT(gap, bios) << "tick " << ticks;
        playerRate = true;
      }
      lastTick = t;
    }
  }
  // The run ends after 2 s, or earlier when the timeline is done.
  ASSERT_EQ(lines.back().back(), "exit");
  const double end = std::stod(lines.back()[0]);
  EXPECT_LE(end, 2.0);
  EXPECT_EQ(frames, uint64_t(end * 70 + 0.01));
  EXPECT_GE(ticks, uint64_t(end * 18));
  fs::remove_all(dir);
}

TEST(IntroRun, VideoRecordsPictureAndSoundThroughFfmpeg) {
  const auto dir = TempDir("video-test");
  const auto video = dir / "show.mkv";
  const ProgramRun r = RunIntro("--video " + video.string() + " --capture " + (dir / "frames").string() +
                            " --until 0.5 --seed 1");
  EXPECT_EQ(r.code, 0);
  ASSERT_TRUE(fs::exists(video));
  EXPECT_FALSE(fs::exists(video.string() + ".picture.mkv.part"));
  EXPECT_FALSE(fs::exists(video.string() + ".sound.wav.part"));
  std::FILE* p = ::popen(("ffprobe -v error -count_frames -show_entries stream=codec_type,width,height,nb_read_frames "
                          "-of csv=p=0 " + video.string()).c_str(), "r");
  std::string probe;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) probe.append(buf, n);
  ::pclose(p);
  // As many pictures as the capture beside it wrote: one per retrace.
  const auto frames = std::distance(fs::directory_iterator(dir / "frames"), fs::directory_iterator{});
  EXPECT_GE(frames, 31);
  EXPECT_NE(probe.find("video,1600,1200," + std::to_string(frames)), std::string::npos) << probe;
  fs::remove_all(dir);
}

TEST(IntroRun, WholeRunClosesWithTheTwoLines) {
  const ProgramRun r = RunIntro("--headless --no-sound");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
}

TEST(IntroRun, NoDisplayIsAOneLineErrorSuggestingCapture) {
  const ProgramRun r = testsupport::RunProgram(std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ") +
                                               INTRO_EXE + " --until 1");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("--capture"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

TEST(IntroRun, HelpAndVersion) {
  const ProgramRun help = RunIntro("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* option : {"--capture", "--headless", "--until", "--trace", "--trace-clock", "--dir", "--no-sound",
                             "--seed", "--wav"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const ProgramRun version = RunIntro("--version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("intro ", 0), 0u);
  EXPECT_NE(RunIntro("--no-such-option").code, 0);
}
