// Which frame goes to the screen at each refresh of a display with vertical
// sync: 70 frames a second on displays of other rates, the present landing
// on the next refresh. The sound clock here is the wall clock.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "host/picture/frame.h"
#include "host/controller/frame_pacer.h"

namespace {

struct Shown {
  double refresh;   // when it appeared
  double at;        // when its sound is heard
  uint64_t retrace;
};

struct PacingCase {
  const char* name;
  double hz;         // the display's refresh rate; 0: no vertical sync
  int framesApart;   // retraces between the show's frames: 1 at 70 a second, 2 at 35
};

void PrintTo(const PacingCase& c, std::ostream* os) { *os << c.name; }

// A second of the show through the pacer, polled every millisecond as the
// window does; a present blocks until the next refresh of the display.
std::vector<Shown> PlayASecond(const PacingCase& c) {
  const std::vector<uint8_t> pixels(host::FramePixels, 0);
  host::FramePacer pacer;
  const double period = c.hz > 0 ? 1 / c.hz : 0;
  const double phase = period * 0.37;   // the display's refreshes do not begin at the show's
  host::Refresh refresh{period, std::nullopt};
  for (uint64_t r = 0; r < 80; r += uint64_t(c.framesApart)) {
    host::FrameInfo info;
    info.retrace = r;
    pacer.Add(info, double(r) / 70, pixels.data(), machine::Palette{}, -1);
  }
  std::vector<Shown> shown;
  for (double t = 0; t < 1;) {
    const host::FramePacer::Frame* f = pacer.Take(t, t, refresh);
    if (!f) {
      t += 0.001;
      continue;
    }
    // The refresh after t: a present made at a refresh waits for the next.
    const double at = period > 0 ? phase + (std::floor((t - phase) / period + 1e-6) + 1) * period : t;
    shown.push_back({at, f->at, f->info.retrace});
    if (period > 0) refresh.seen = at;
    t = at;
  }
  return shown;
}

class Pacing : public ::testing::TestWithParam<PacingCase> {};

TEST_P(Pacing, EachRefreshShowsTheNewestFrameDueAndDropsEvenly) {
  const PacingCase& c = GetParam();
  const std::vector<Shown> shown = PlayASecond(c);
  ASSERT_GT(shown.size(), 20u);
  const double frame = c.framesApart / 70.0;
  // The first present comes before any refresh is known; from the second on
  // each lands on a refresh by which its frame is due and the next is not,
  // which spreads the drops evenly.
  for (size_t i = 1; i < shown.size(); ++i) {
    const Shown& s = shown[i];
    EXPECT_LE(s.at, s.refresh + 1e-9) << "present " << i << " came before its sound";
    EXPECT_LT(s.refresh - s.at, frame - 1e-9) << "present " << i << " is a frame or more behind its sound";
    const uint64_t step = (s.retrace - shown[i - 1].retrace) / uint64_t(c.framesApart);
    ASSERT_GE(step, 1u) << "present " << i << " showed no new frame";
    ASSERT_LE(step, 2u) << "present " << i << " dropped two frames in a row";
  }
  const double framesShown = double(shown.size());
  const double framesMade = 1 / frame;
  if (c.hz > 0 && c.hz < 1 / frame) {
    EXPECT_NEAR(framesShown, c.hz, 2) << "one present a refresh";
  } else {
    EXPECT_NEAR(framesShown, framesMade, 2) << "every frame shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, Pacing,
                         ::testing::Values(PacingCase{"at60Hz", 60, 1}, PacingCase{"at50Hz", 50, 1},
                                           PacingCase{"at75Hz", 75, 1}, PacingCase{"at144Hz", 144, 1},
                                           PacingCase{"halfRateAt60Hz", 60, 2}, PacingCase{"noVsync", 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pacer, ClearDropsTheQueueAndTheNextFramesStillCome) {
  const std::vector<uint8_t> pixels(host::FramePixels, 7);
  host::FramePacer pacer;
  host::FrameInfo info;
  for (info.retrace = 0; info.retrace < 3; ++info.retrace)
    pacer.Add(info, 0.01 * double(info.retrace), pixels.data(), {}, -1);
  pacer.Clear();
  EXPECT_TRUE(pacer.Empty());
  EXPECT_EQ(pacer.Take(1, 1, {}), nullptr);
  info.retrace = 9;
  pacer.Add(info, 0.5, pixels.data(), {}, 0);
  const auto* f = pacer.Take(0.5, 0.5, {});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->info.retrace, 9u);
  EXPECT_EQ(f->pixels, pixels);
}

// A page that is not shown gets no refreshes: the frames its sound has
// passed are dropped as new ones come, so the queue stays short.
TEST(Pacer, FramesTheSoundHasPassedGoAsNewOnesCome) {
  const std::vector<uint8_t> pixels(host::FramePixels, 0);
  host::FramePacer pacer;
  host::FrameInfo info;
  for (info.retrace = 0; info.retrace < 100; ++info.retrace)
    pacer.Add(info, double(info.retrace) / 70, pixels.data(), {}, double(info.retrace) / 70);
  const auto* f = pacer.Newest();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->info.retrace, 99u);
  f = pacer.Take(98.5 / 70, 0, {});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->info.retrace, 98u) << "the newest due";
  EXPECT_FALSE(pacer.Empty()) << "99 is not due yet";
}

}  // namespace
