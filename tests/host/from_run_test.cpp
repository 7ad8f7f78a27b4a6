// Runs that start elsewhere than at the beginning, as a user makes them:
// --from with a capture and a WAV gives the tail of a full run's files, by
// name and by sample; --list-steps says what the trace's begin lines say,
// with each step's title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "driver/timeline.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"
#include "tests/support/trace.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadText;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Captured {
  fs::path frames, wav;
};

Captured Capture(const fs::path& dir, const std::string& name, const std::vector<std::string>& args) {
  const Captured run{dir / name, dir / (name + ".wav")};
  std::vector<std::string> argv = {DAYBREAK_EXE, "--seed", "5", "--capture", run.frames.string(), "--wav", run.wav.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto r = testsupport::RunProgram({.argv = argv});
  EXPECT_EQ(r.code, 0) << r.err;
  return run;
}

}  // namespace

TEST(FromRun, CaptureAndWavAreTheTailOfAFullRun) {
  const testsupport::ScratchDir dir;
  const Captured full = Capture(dir, "full", {"--until", "27"});
  struct Case {
    const char* from;
    const char* first;   // the first frame written
  };
  // 25 s is frame 1749's moment, written as seconds or as the title shows
  // it; ParticleRain begins at frame 1341 whatever the seed; a time between
  // two frames lands on the later one.
  for (const Case c : {Case{"25", "frame-001749.png"}, Case{"0:25", "frame-001749.png"},
                       Case{"particlerain", "frame-001341.png"}, Case{"0:25.001", "frame-001750.png"}}) {
    const Captured part = Capture(dir, std::string("from-") + c.from, {"--until", "27", "--from", c.from});
    const std::vector<std::string> names = Names(part.frames), all = Names(full.frames);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), c.first) << c.from;
    ASSERT_EQ(names.back(), all.back()) << c.from;
    ASSERT_EQ(std::vector<std::string>(all.end() - long(names.size()), all.end()), names) << c.from;
    for (const std::string& n : {names.front(), names[names.size() / 2], names.back()})
      EXPECT_EQ(ReadText(part.frames / n), ReadText(full.frames / n)) << c.from << " " << n;
    // Past the 44-byte header the samples are the last ones of the full run.
    const std::string whole = ReadText(full.wav), tail = ReadText(part.wav);
    ASSERT_GT(tail.size(), 44u);
    EXPECT_LT(tail.size(), whole.size());
    EXPECT_EQ(whole.substr(whole.size() - (tail.size() - 44)), tail.substr(44)) << c.from;
    // The sound starts at the moment the first frame is displayed.
    const uint64_t frame = std::stoull(std::string(c.first).substr(6, 6));
    EXPECT_NEAR(double(whole.size() - tail.size()) / 4, (frame + 1) * 44100.0 / 70, 1.0) << c.from;
  }
}

TEST(FromRun, ListStepsSaysWhatTheTraceSays) {
  const testsupport::ScratchDir dir;
  const fs::path trace = dir / "trace";
  const auto headless =
      testsupport::RunProgram({.argv = {DAYBREAK_EXE, "--headless", "--no-sound", "--trace", trace.string()}});
  ASSERT_EQ(headless.code, 0);
  const auto lines = testsupport::ReadTrace(trace.string());
  const auto list = testsupport::RunProgram({.argv = {DAYBREAK_EXE, "--list-steps"}});
  ASSERT_EQ(list.code, 0) << list.err;
  std::istringstream in(list.out);
  std::string line;
  size_t step = 0;
  for (const testsupport::TraceLine& t : lines) {
    const bool begin = t.event.rfind("begin ", 0) == 0;
    if (!begin && t.event != "end") continue;
    ASSERT_TRUE(std::getline(in, line)) << "no line for " << t.event;
    // The title last, after the song's position and two spaces.
    const std::string song = std::to_string(t.order) + ":" + std::to_string(t.row);
    if (begin) ++step;
    char expected[160];
    std::snprintf(expected, sizeof expected, "%2s  %-18s %7.3f s  retrace %5llu  song %-5s  %s",
                  begin ? std::to_string(step).c_str() : "", begin ? t.event.substr(6).c_str() : "end", t.seconds,
                  static_cast<unsigned long long>(t.retrace), song.c_str(), begin ? TimelineStepTitle(int(step) - 1) : "");
    std::string want = expected;
    want.erase(want.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, want);
  }
  EXPECT_EQ(step, 19u);
  EXPECT_FALSE(std::getline(in, line)) << "nothing after the end: " << line;
}
