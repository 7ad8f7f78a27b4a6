// The flash counter on small films: patches that change colour frame by
// frame on a still black background.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

#include "tools/flash/colour.h"
#include "tools/flash/flash_check.h"
#include "tools/flash/tile_rule.h"
#include "tools/flash/transition.h"

namespace {

using Rgb = std::array<uint8_t, 3>;
constexpr Rgb Black{0, 0, 0}, White{255, 255, 255}, Red{255, 0, 0};

struct Patch {
  int x, y, w, h;
};

// Frame by frame, the colour of every patch.
using Film = std::vector<Rgb>;

// `still` for five frames, then `n` flashes to `bright` and back, `hold`
// frames each way, then `still` for a second more.
Film Flashes(int n, Rgb still, Rgb bright, int hold = 5) {
  Film film(5, still);
  for (int i = 0; i < n; ++i) {
    film.insert(film.end(), size_t(hold), bright);
    film.insert(film.end(), size_t(hold), still);
  }
  film.insert(film.end(), flash::FramesPerSecond, still);
  return film;
}

flash::Report CheckFilm(int width, int height, const std::vector<Patch>& patches, const Film& film) {
  flash::FlashCheck check = flash::StartCheck(width, height);
  std::vector<uint8_t> frame(size_t(width) * size_t(height) * 3);
  for (const Rgb& colour : film) {
    std::fill(frame.begin(), frame.end(), uint8_t(0));
    for (const Patch& p : patches)
      for (int y = p.y; y < p.y + p.h; ++y)
        for (int x = p.x; x < p.x + p.w; ++x)
          std::copy(colour.begin(), colour.end(), &frame[(size_t(y) * size_t(width) + size_t(x)) * 3]);
    flash::AddFrame(check, frame.data());
  }
  return flash::Result(check);
}

Rgb Grey(uint8_t v) { return {v, v, v}; }

}  // namespace

TEST(FlashColour, LuminanceAndRedOfKnownColours) {
  struct Case {
    Rgb colour;
    double luminance, red;
    bool saturated;
  };
  const Case cases[] = {
      {Black, 0, 0, false},
      {White, 1, 0, false},
      {Red, 0.2126, 320, true},
      {{0, 255, 0}, 0.7152, 0, false},
      {{0, 0, 255}, 0.0722, 0, false},
      {Grey(128), 0.2158605, 0, false},
      // Either side of the sRGB curve's knee.
      {Grey(10), 10 / 255.0 / 12.92, 0, false},
      {Grey(11), 0.0033465, 0, false},
      // Orange is still saturated red (1 / 1.2158); pink is not.
      {{255, 128, 0}, 0.2126 + 0.7152 * 0.2158605, (1 - 0.2158605) * 320, true},
      {{255, 160, 160}, 0.2126 + 0.7874 * 0.3515327, (1 - 2 * 0.3515327) * 320, false},
  };
  for (const Case& c : cases) {
    const flash::Linear lin = flash::LinearOf(c.colour[0], c.colour[1], c.colour[2]);
    const int r = c.colour[0], g = c.colour[1], b = c.colour[2];
    EXPECT_NEAR(flash::RelativeLuminance(lin), c.luminance, 1e-6) << r << "," << g << "," << b;
    EXPECT_NEAR(flash::RedAmount(lin), c.red, 1e-4) << r << "," << g << "," << b;
    EXPECT_EQ(flash::IsSaturatedRed(lin), c.saturated) << r << "," << g << "," << b;
  }
}

// A point's movement through a series of values, each state qualifying:
// where its transitions are.
TEST(FlashTransitions, PeaksAndValleysOfAPoint) {
  struct Case {
    const char* what;
    std::vector<float> values;
    std::vector<int> transitions;   // at these values' indices
  };
  const Case cases[] = {
      {"black, white, black, white", {0, 1, 0, 1}, {1, 2, 3}},
      {"a rise of a tenth in two steps", {0, 0.05f, 0.1f}, {2}},
      {"a rise of less than a tenth, and back", {0, 0.09f, 0, 0.09f}, {}},
      {"a wobble on the way up is not a peak", {0, 0.3f, 0.25f, 0.35f, 0}, {1, 4}},
      {"a wobble on a level", {0.5f, 0.55f, 0.5f, 0.55f, 0.5f, 0.55f}, {}},
      {"a long rise is one transition", {0, 0.2f, 0.4f, 0.6f, 0.8f, 1, 0.5f}, {1, 6}},
  };
  for (const Case& c : cases) {
    flash::Swing swing = flash::StartSwing(c.values[0], true);
    std::vector<int> got;
    for (size_t i = 1; i < c.values.size(); ++i)
      if (flash::Follow(swing, c.values[i], true, flash::GeneralRule)) got.push_back(int(i));
    EXPECT_EQ(got, c.transitions) << c.what;
  }
}

TEST(FlashTransitions, OnlyAChangeWithAQualifyingSideCounts) {
  flash::Swing swing = flash::StartSwing(0, false);
  EXPECT_FALSE(flash::Follow(swing, 1, false, flash::GeneralRule));
  EXPECT_TRUE(flash::Follow(swing, 0, true, flash::GeneralRule));   // back to a qualifying state
  // The red rule takes more than its least change.
  flash::Swing red = flash::StartSwing(0, true);
  EXPECT_FALSE(flash::Follow(red, 20, true, flash::RedRule));
  EXPECT_TRUE(flash::Follow(red, 20.5f, true, flash::RedRule));
}

// A patch over the whole of a 16x8 frame, flashing between two colours.
TEST(FlashCheck, FlashesInASecond) {
  struct Case {
    const char* what;
    Film film;
    int general, red;
    int64_t generalEnds, redEnds;   // the frame the most is first reached
  };
  const Case cases[] = {
      {"three flashes in a second", Flashes(3, Black, White), 3, 0, 30, -1},
      {"four flashes in a second", Flashes(4, Black, White), 4, 0, 40, -1},
      {"four flashes over two seconds", Flashes(4, Black, White, 17), 2, 0, 56, -1},
      {"black and the least grey a tenth above it", Flashes(4, Black, Grey(90)), 4, 0, 40, -1},
      {"black and a grey under a tenth above it", Flashes(4, Black, Grey(89)), 0, 0, -1, -1},
      {"white and a darker side just below 0.80", Flashes(4, Grey(231), White), 4, 0, 40, -1},
      {"white and a darker side at 0.80 or above", Flashes(4, Grey(232), White), 0, 0, -1, -1},
      {"saturated red and black", Flashes(4, Black, Red), 4, 4, 40, 40},
      {"saturated red and white", Flashes(4, White, Red), 4, 4, 40, 40},
      {"a dark saturated red, under a tenth in luminance", Flashes(4, Black, {100, 0, 0}), 0, 4, -1, 40},
      {"a saturated red too dim to count", Flashes(4, Black, {60, 0, 0}), 0, 0, -1, -1},
      {"pink, not a saturated red", Flashes(4, Black, {255, 160, 160}), 4, 0, 40, -1},
      {"blue, under a tenth in luminance", Flashes(4, Black, {0, 0, 255}), 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    const flash::Report r = CheckFilm(16, 8, {{0, 0, 16, 8}}, c.film);
    EXPECT_EQ(r.general.most, c.general) << c.what;
    EXPECT_EQ(r.red.most, c.red) << c.what;
    EXPECT_EQ(r.general.mostEnds, c.generalEnds) << c.what;
    EXPECT_EQ(r.red.mostEnds, c.redEnds) << c.what;
    EXPECT_EQ(flash::Passes(r), c.general <= 3 && c.red <= 3) << c.what;
  }
}

// Four flashes a second of patches on a 32x16 frame, whose tile is 32
// pixels and whose field is 16x8.
TEST(FlashCheck, AFlashCountsFromATilesAreaInOneField) {
  struct Case {
    const char* what;
    std::vector<Patch> patches;
    int flashes;
  };
  const Case cases[] = {
      {"a tile", {{3, 5, 8, 4}}, 4},
      {"a pixel less than a tile", {{3, 5, 8, 3}, {3, 8, 7, 1}}, 0},
      {"a tile's area as a line across a field", {{5, 2, 16, 2}}, 4},
      {"two half tiles in one field", {{0, 0, 4, 4}, {12, 4, 4, 4}}, 4},
      {"two half tiles a field apart", {{0, 0, 4, 4}, {24, 12, 4, 4}}, 0},
  };
  EXPECT_EQ(flash::TileArea(32, 16), 32);
  for (const Case& c : cases) {
    const flash::Report r = CheckFilm(32, 16, c.patches, Flashes(4, Black, White));
    EXPECT_EQ(r.general.most, c.flashes) << c.what;
  }
}

TEST(FlashCheck, TheShowsTileIsASixteenthOfTheFrameInAFieldOfAQuarter) {
  EXPECT_EQ(flash::TileArea(320, 200), 80 * 50);
  const flash::Area field = flash::FieldOf(320, 200);
  EXPECT_EQ(field.width, 160);
  EXPECT_EQ(field.height, 100);
}

// Two bursts of three flashes, five frames each way, the second beginning
// some frames after the first: any 70 frames in a row are a second.
TEST(FlashCheck, EveryRunOfSeventyFramesIsASecond) {
  struct Case {
    int gap;   // from the first burst's first frame to the second's
    int most;
    int64_t mostEnds, overFrom, overTo;
  };
  const Case cases[] = {
      // The first burst's transitions are at frames 5 to 30, the second's at
      // 65 to 90: frames 1 to 70 hold eight of them, and so do the seconds
      // up to the one from 25 to 94.
      {60, 4, 70, 1, 94},
      // 105 to 130: no second holds more than one burst.
      {100, 3, 30, -1, -1},
  };
  for (const Case& c : cases) {
    Film film = Flashes(3, Black, White);
    film.resize(5 + size_t(c.gap), Black);
    const Film second = Flashes(3, Black, White);
    film.insert(film.end(), second.begin() + 5, second.end());
    const flash::Tally t = CheckFilm(16, 8, {{0, 0, 16, 8}}, film).general;
    EXPECT_EQ(t.most, c.most) << c.gap;
    EXPECT_EQ(t.mostEnds, c.mostEnds) << c.gap;
    EXPECT_EQ(t.overFrom, c.overFrom) << c.gap;
    EXPECT_EQ(t.overTo, c.overTo) << c.gap;
  }
}

TEST(FlashCheck, RefusesAFrameOfNoPixels) {
  EXPECT_THROW(flash::StartCheck(0, 200), std::invalid_argument);
  EXPECT_THROW(flash::StartCheck(320, -1), std::invalid_argument);
}
