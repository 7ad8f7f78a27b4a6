// The two scenes in a whole run of the intro, as a user times them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/program.h"

namespace {

struct Begin {
  double seconds = -1;
  int order = -1, row = -1;
};

// `<seconds> <retrace> <tick> <order>:<row> begin <Step>` lines, by step.
std::map<std::string, Begin> Begins(const std::string& path) {
  std::map<std::string, Begin> begins;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    std::istringstream s(line);
    std::string seconds, retrace, tick, position, event, step;
    if (!(s >> seconds >> retrace >> tick >> position >> event >> step) || event != "begin") continue;
    const auto colon = position.find(':');
    begins[step] = {std::stod(seconds), std::stoi(position.substr(0, colon)), std::stoi(position.substr(colon + 1))};
  }
  return begins;
}

}  // namespace

TEST(ScenesRun, WireframeEndsAtOrder6Row31AndTheLandscapeTakesItsTime) {
  const auto trace = testsupport::ScratchPath("scenes-trace.txt");
  const auto run = testsupport::RunProgram(std::string(INTRO_EXE) + " --headless --no-sound --seed 1 --trace " +
                                           trace.string());
  ASSERT_EQ(run.code, 0) << run.err;
  const auto begins = Begins(trace.string());
  std::filesystem::remove(trace);
  for (const char* step : {"WireframeScene", "CurtainWipe", "LandscapeScene", "ObjectOverPicture"})
    ASSERT_TRUE(begins.count(step)) << step;

  const Begin& wireframe = begins.at("WireframeScene");
  EXPECT_EQ(wireframe.order, 5) << "after the bouncing bars";
  const Begin& wipe = begins.at("CurtainWipe");
  EXPECT_EQ(wipe.order, 6);
  EXPECT_TRUE(wipe.row == 31 || wipe.row == 32) << wipe.row;

  // The reveal's 51 frames, then 332 frames of two ticks: 61 while the
  // terrain rises and 271 of flight from 50 to 321 degrees.
  const double landscape = begins.at("ObjectOverPicture").seconds - begins.at("LandscapeScene").seconds;
  EXPECT_NEAR(landscape, 51 / 70.0 + 664 / 50.0, 0.03);
}
