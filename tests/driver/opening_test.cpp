#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "assets/assets.h"
#include "driver/opening.h"
#include "tests/driver/show_fixture.h"

namespace {

uint8_t PicturePixel(int x, int y) { return RixPicture2[RixPixelOffset + 320 * y + x]; }

// The screen start-up leaves: colour 2 bands over and under a colour-1 panel.
uint8_t StartScreen(int, int y) { return y < 30 || y >= 170 ? 2 : 1; }

class Opening : public Show {
 protected:
  // Every frame of the opening, kept as shown, with the song position each
  // frame's drawing was decided on (the position at the retrace before it).
  struct Kept {
    std::vector<uint8_t> pixels;
    Rgb colour1;
    SongAt decidedAt;
    uint16_t raceStep;
  };
  std::vector<Kept> frames;   // frames[k] is retrace first + k
  uint64_t first = 0;

  void SetUp() override {
    Show::SetUp();
    host.onFrame = [this](const ShownFrame& f) {
      if (f.n == 0 || steps.begins.empty() || steps.begins.back().first != "OpeningScene") return;
      if (frames.empty()) first = f.n;
      frames.push_back({std::vector<uint8_t>(f.pixels, f.pixels + 64000), f.Colour(1), host.songs[f.n - 1], RaceStep});
    };
    ASSERT_EQ(RunShow(16.9), 0);
    ASSERT_EQ(first, steps.Begin("OpeningScene"));
    ASSERT_EQ(first + frames.size(), steps.Begin("TitleReveal"));
  }

  size_t FirstDecidedIn(uint8_t order, uint8_t row = 0) const {
    for (size_t k = 0; k < frames.size(); ++k)
      if (frames[k].decidedAt.order == order && frames[k].decidedAt.row >= row) return k;
    ADD_FAILURE() << "no frame in " << int(order) << ":" << int(row);
    return 0;
  }
  uint8_t Pixel(size_t k, int x, int y) const { return frames[k].pixels[320 * y + x]; }
};

}  // namespace

TEST_F(Opening, NothingIsDrawnUntilOrderOne) {
  const size_t order1 = FirstDecidedIn(1);
  ASSERT_GT(order1, 30u) << "order 0 lasts about a second";
  for (size_t k = 0; k <= order1; ++k)   // the first pass in order 1 draws nothing either
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(Pixel(k, x, y), StartScreen(x, y)) << "frame " << first + k;
  EXPECT_EQ(frames[0].colour1, (Rgb{31, 15, 15}));
}

TEST_F(Opening, RacingLinesStartOneFrameLateAndNeverReachColumn319) {
  const size_t order1 = FirstDecidedIn(1);
  for (size_t k = 1; k <= 60; ++k) {
    for (int x = 0; x < 320; ++x) {
      // Pass k draws column 319 - k of row 170 and column k - 1 of row 30.
      ASSERT_EQ(Pixel(order1 + k, x, 170), x >= 319 - int(k) && x <= 318 ? 3 : 2) << "pass " << k << " x " << x;
      ASSERT_EQ(Pixel(order1 + k, x, 30), x <= int(k) - 1 ? 3 : 1) << "pass " << k << " x " << x;
    }
  }
  const size_t last = frames.size() - 1;
  EXPECT_EQ(Pixel(last, 0, 30), 3);
  EXPECT_EQ(Pixel(last, 318, 30), 3);
  EXPECT_EQ(Pixel(last, 319, 30), 1) << "PutPixel never reaches column 319";
}

TEST_F(Opening, StripRowsFromRow199DownAreNeverStretched) {
  bool row198Shown = false;
  for (size_t k = 0; k < frames.size(); ++k) {
    for (int x = 40; x < 320; ++x) ASSERT_EQ(Pixel(k, x, 199), 2) << "frame " << first + k << " x " << x;
    for (int x = 40; x < 320; ++x) row198Shown |= Pixel(k, x, 198) != 2;
  }
  EXPECT_TRUE(row198Shown) << "the strip does reach row 198";
}

TEST_F(Opening, CaptionStripStopsAt78) {
  const size_t k = FirstDecidedIn(2, 40);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(Pixel(k, 78 + x, 1 + y), PicturePixel(x, y)) << x << "," << y;
  for (int y = 1; y < 10; ++y)
    for (int x = 72; x < 78; ++x) EXPECT_EQ(Pixel(k, x, y), 2) << "cleared behind it";
}

TEST_F(Opening, FadeStartsFrom31HoweverLongRow15Lasted) {
  size_t seen = 0;
  for (size_t k = 1; k < frames.size(); ++k)
    if (frames[k - 1].decidedAt == SongAt{2, 15}) {
      EXPECT_EQ(frames[k - 1].raceStep, 31) << "frame " << first + k - 1;
      ++seen;
    }
  EXPECT_GT(seen, 6u) << "a row lasts more than six frames";
  // From row 55 colour 1 steps down from (31, 15, 15) to black in 32 frames.
  const size_t fade = FirstDecidedIn(2, 55);
  for (int i = 0; i < 32; ++i) {
    const uint8_t v = uint8_t(31 - i);
    EXPECT_EQ(frames[fade + i].colour1, (Rgb{v, uint8_t(v / 2), uint8_t(v / 2)})) << i;
  }
  EXPECT_EQ(frames.back().colour1, (Rgb{0, 0, 0}));
}

TEST_F(Opening, EndsWithThePanelBareAndTheCaptionErased) {
  const size_t k = frames.size() - 1;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t want;
      if (x < 40)
        want = y == 30 || y == 170 ? 3 : 4;   // the side column carries the racing lines on
      else if (y == 170)
        want = 3;
      else if (y == 30)
        want = x == 319 ? 1 : 3;
      else
        want = y > 30 && y < 170 ? 1 : 2;
      ASSERT_EQ(Pixel(k, x, y), want) << x << "," << y;
    }
}
