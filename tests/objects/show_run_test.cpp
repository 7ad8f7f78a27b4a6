// The intro run as a user runs it, through the object scenes to its end, and
// with object files that are missing or broken.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/scratch.h"
#include "tests/support/trace.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadTrace;
using testsupport::TraceLine;

testsupport::Result RunIntro(std::vector<std::string> args) {
  args.insert(args.begin(), DAYBREAK_EXE);
  return testsupport::RunProgram({.argv = args});
}

const char* const Steps[] = {"OpeningScene",   "TitleReveal",    "TitleWait",         "TitleSlide",
                             "ParticleRain",   "DownwardWipe",   "Sky",               "Thicket",
                             "CaptionSetup",   "CaptionWait",    "SunriseCaption",    "BouncingBars",
                             "WireframeScene", "CurtainWipe",    "GreyFade",          "LandscapeScene",
                             "ObjectOverPicture", "GreetsScreen", "ObjectParade"};

}  // namespace

TEST(ShowRun, AllNineteenStepsThenTheEndAndTheTwoLines) {
  const testsupport::ScratchDir dir;
  const auto r = RunIntro({"--headless", "--no-sound", "--seed", "1", "--trace", (dir / "t.txt").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
  std::vector<TraceLine> begins;
  std::map<std::string, uint64_t> at;
  std::vector<std::string> tail;
  for (const TraceLine& t : ReadTrace((dir / "t.txt").string())) {
    if (t.event.rfind("begin ", 0) == 0) {
      begins.push_back(t);
      at[t.event.substr(6)] = t.retrace;
    } else if (t.event == "end" || t.event == "exit") {
      tail.push_back(t.event);
      at[t.event] = t.retrace;
    }
  }
  ASSERT_EQ(begins.size(), 19u);
  for (size_t i = 0; i < 19; ++i) EXPECT_EQ(begins[i].event, std::string("begin ") + Steps[i]);
  EXPECT_EQ(tail, (std::vector<std::string>{"end", "exit"}));
  EXPECT_EQ(at["ObjectParade"] - at["GreetsScreen"], 113u);
  // The reveal, then 364 passes at one a frame: 5.2 s.
  const uint64_t overPicture = at["GreetsScreen"] - at["ObjectOverPicture"];
  EXPECT_GE(overPicture, 364u + 40);
  EXPECT_LE(overPicture, 364u + 80);
  // Four objects of 170 frames and one of a single frame.
  EXPECT_EQ(at["end"] - at["ObjectParade"], 681u);
}

// Where the title object cannot be read the show ends at start-up with one
// line and the error's number; no scene begins.
TEST(ShowRun, MissingOrBrokenTitleEndsAtStartUp) {
  const testsupport::ScratchDir dir;
  struct Case {
    const char* what;
    int code;
    std::string line;
  };
  const Case cases[] = {
      {"missing", 2, "Runtime error 2: Pros3.Jaf: file not found\n"},
      {"short", 100, "Runtime error 100: Pros3.Jaf: file too short for the face count\n"},
      {"corner", 100, "Runtime error 100: Pros3.Jaf: face 1 names vertex 5, the object has 1\n"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"4.Jaf", "1.Jaf", "2.Jaf", "5.Jaf"}) fs::copy_file(name, dir / name);
    std::vector<uint8_t> bytes(21, 0);
    if (std::string(c.what) == "short") bytes.insert(bytes.end(), {1, 0, 1});
    if (std::string(c.what) == "corner") bytes.insert(bytes.end(), {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0});
    if (std::string(c.what) != "missing")
      std::ofstream(dir / "pros3.jaf", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                               std::streamsize(bytes.size()));
    const auto r =
        RunIntro({"--headless", "--no-sound", "--seed", "1", "--dir", dir.string(), "--trace", (dir / "t.txt").string()});
    EXPECT_EQ(r.code, c.code) << c.what;
    EXPECT_EQ(r.out, c.line) << c.what;
    std::vector<std::string> events;
    for (const TraceLine& t : ReadTrace((dir / "t.txt").string())) events.push_back(t.event);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "exit"})) << c.what;
  }
}
