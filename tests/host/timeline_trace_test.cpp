// The timeline as a user sees it in a trace: every step in its order, at the
// song position or after the frame count it waits for.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/scratch.h"
#include "tests/support/trace.h"

namespace {

using testsupport::TraceLine;

// The trace of a run with that sound option ("" or "--no-sound"), kept in dir.
std::vector<TraceLine> TraceOf(const std::filesystem::path& dir, const std::string& sound) {
  const auto trace = dir / ("trace" + sound);
  std::vector<std::string> argv = {DAYBREAK_EXE, "--headless", "--seed", "3", "--trace", trace.string()};
  if (!sound.empty()) argv.push_back(sound);
  const auto run = testsupport::RunProgram({.argv = argv});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "Done!\nGeeze, only 30mins left til deadline! Argh!!!\n");
  return testsupport::ReadTrace(trace.string());
}

}  // namespace

TEST(TimelineTrace, StepsBeginInOrderOnTheirSongPositionsAndFrameCounts) {
  const testsupport::ScratchDir dir;
  for (const char* sound : {"", "--no-sound"}) {
    const auto events = TraceOf(dir, sound);
    std::vector<std::string> order;
    for (const TraceLine& e : events)
      if (e.event.rfind("begin ", 0) == 0) order.push_back(e.event.substr(6));
    auto begin = testsupport::StepBegins(events);
    EXPECT_EQ(order, (std::vector<std::string>{"OpeningScene", "TitleReveal", "TitleWait", "TitleSlide", "ParticleRain",
                                               "DownwardWipe", "Sky", "Thicket", "CaptionSetup", "CaptionWait",
                                               "SunriseCaption", "BouncingBars", "WireframeScene", "CurtainWipe",
                                               "GreyFade", "LandscapeScene", "ObjectOverPicture", "GreetsScreen",
                                               "ObjectParade"}))
        << sound;
    auto frames = [&](const char* from, const char* to) { return begin[to].retrace - begin[from].retrace; };
    EXPECT_EQ(begin["OpeningScene"].retrace, 31u) << "after the start-up fade";
    EXPECT_EQ(begin["TitleReveal"].order, 3u);
    EXPECT_EQ(begin["TitleReveal"].row, 0u) << "the first frame of order 3";
    EXPECT_EQ(frames("TitleReveal", "TitleWait"), 32u);
    EXPECT_EQ(begin["TitleSlide"].row, 15u);
    EXPECT_EQ(frames("TitleSlide", "ParticleRain"), 41u);
    EXPECT_EQ(begin["DownwardWipe"].order, 3u);
    EXPECT_EQ(begin["DownwardWipe"].row, 48u);
    EXPECT_EQ(frames("DownwardWipe", "Sky"), 141u);
    EXPECT_EQ(frames("Sky", "Thicket"), 63u);
    EXPECT_EQ(begin["SunriseCaption"].order, 4u);
    EXPECT_EQ(begin["SunriseCaption"].row, 15u);
    EXPECT_EQ(frames("BouncingBars", "WireframeScene"), 147u);
    EXPECT_EQ(frames("GreyFade", "LandscapeScene"), 61u);
    EXPECT_EQ(frames("GreetsScreen", "ObjectParade"), 113u);
    // The two requests, each at the end of the step that makes it.
    std::vector<std::string> requests;
    for (size_t i = 0; i + 1 < events.size(); ++i)
      if (events[i].event.rfind("request ", 0) == 0) requests.push_back(events[i].event + " then " + events[i + 1].event);
    EXPECT_EQ(requests, (std::vector<std::string>{"request 4:10 then begin CaptionWait",
                                                  "request 5:23 then begin BouncingBars"}));
    EXPECT_EQ(begin["BouncingBars"].order, 5u);
    EXPECT_EQ(begin["BouncingBars"].row, 23u);
    EXPECT_EQ(events.back().event, "exit");
    EXPECT_EQ(events[events.size() - 2].event, "end");
  }
}
