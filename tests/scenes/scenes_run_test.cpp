// The two scenes in a whole run of the intro, as a user times them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run.h"
#include "tests/support/scratch.h"
#include "tests/support/trace.h"

TEST(ScenesRun, WireframeEndsAtOrder6Row31AndTheLandscapeTakesItsTime) {
  const testsupport::ScratchDir dir;
  const auto trace = dir / "trace.txt";
  const auto run = testsupport::RunProgram(
      {.argv = {DAYBREAK_EXE, "--headless", "--no-sound", "--seed", "1", "--trace", trace.string()}});
  ASSERT_EQ(run.code, 0) << run.err;
  const auto begins = testsupport::StepBegins(testsupport::ReadTrace(trace.string()));
  for (const char* step : {"WireframeScene", "CurtainWipe", "LandscapeScene", "ObjectOverPicture"})
    ASSERT_TRUE(begins.count(step)) << step;

  const auto& wireframe = begins.at("WireframeScene");
  EXPECT_EQ(wireframe.order, 5u) << "after the bouncing bars";
  const auto& wipe = begins.at("CurtainWipe");
  EXPECT_EQ(wipe.order, 6u);
  EXPECT_TRUE(wipe.row == 31u || wipe.row == 32u) << wipe.row;

  // The reveal's 51 frames, then 332 frames of two ticks: 61 while the
  // terrain rises and 271 of flight from 50 to 321 degrees.
  const double landscape = begins.at("ObjectOverPicture").seconds - begins.at("LandscapeScene").seconds;
  EXPECT_NEAR(landscape, 51 / 70.0 + 664 / 50.0, 0.03);
}
