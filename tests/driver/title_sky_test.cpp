/*
 * Compares frames kept from the show with the picture, colour indices and DAC values expected
 * around the step boundaries, then tests the caption writer by itself. SetUpTestSuite runs the
 * show twice for the whole suite: the first run records the retrace at which steps begin, the
 * second copies the frames chosen from those numbers. This relies on both runs repeating exactly,
 * with the same fixed seed and virtual clock. The Caption tests run no show; they set the writer's
 * global pen and step variables and call it directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "assets/assets.h"
#include "driver/sky.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "machine/machine.h"
#include "tests/driver/show_fixture.h"

namespace {

uint8_t PicturePixel(int x, int y) { return RixPicture2[RixPixelOffset + 320 * y + x]; }

// A ShownFrame holds a pointer and a reference to its pixels and DAC, so frames that must outlive
// the callback are copied into vectors here.
struct Kept {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> dac;
  uint8_t At(int x, int y) const { return pixels[320 * y + x]; }
  Rgb Colour(int i) const { return {dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]}; }
};

// The show up to the bouncing bars, run twice: once to learn where the steps
// begin, once to keep the frames the tests look at.
class TitleAndSky : public Show {
 protected:
  static inline std::map<std::string, uint64_t> begins;
  static inline std::map<uint64_t, Kept> kept;

  static void SetUpTestSuite() {
    struct Run : Show {
      void TestBody() override {}
      void Go(const std::set<uint64_t>& keep) {
        SetUp();
        host.onFrame = [&](const ShownFrame& f) {
          if (keep.count(f.n)) kept[f.n] = {{f.pixels, f.pixels + 64000}, {f.dac.begin(), f.dac.end()}};
        };
        // 36 seconds must reach past the start of BouncingBars, or begins.at below throws.
        RunShow(36.0);
        for (const auto& [name, retrace] : steps.begins) begins[name] = retrace;
        TearDown();
      }
    };
    Run().Go({});
    std::set<uint64_t> keep;
    for (const char* s : {"TitleWait", "TitleSlide", "ParticleRain", "DownwardWipe", "Sky", "Thicket",
                          "SunriseCaption", "BouncingBars"}) {
      const uint64_t b = begins.at(s);
      // The stored number is the count of retraces already ended, so b - 1 is the last frame
      // before the step and b the first one shown after it began.
      keep.insert({b - 1, b});
    }
    for (int k = 1; k <= 60; k += 7) keep.insert(begins.at("ParticleRain") + k);
    keep.insert({begins.at("SunriseCaption") + 40, begins.at("SunriseCaption") + 41});
    Run().Go(keep);
  }
  // Looking up a frame that wasn't kept throws, so a test that needs another delta must first add
  // it to the set in SetUpTestSuite.
  const Kept& Frame(const char* step, int64_t delta = 0) { return kept.at(begins.at(step) + delta); }
};

}  // namespace

TEST_F(TitleAndSky, TitleFadesInWhileTheSubtitleStaysBlack) {
  const Kept& f = Frame("TitleWait", -1);
  EXPECT_EQ(f.Colour(16), (Rgb{62, 62, 62}));
  // The subtitle's pixels are already in place, but its colour 17 is still black while the title's
  // colour 16 has reached 62.
  EXPECT_EQ(f.Colour(17), (Rgb{0, 0, 0}));
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 250; ++x) ASSERT_EQ(f.At(70 + x, 65 + y), PicturePixel(x, 41 + y)) << x << "," << y;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 162; ++x) ASSERT_EQ(f.At(115 + x, 125 + y), PicturePixel(76 + x, 8 + y)) << x << "," << y;
}

TEST_F(TitleAndSky, SlideClearsTheSideColumnAndKeepsTheRacingLines) {
  const Kept& f = Frame("ParticleRain", -1);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x <= 30; ++x) {
      // Column 30 is also the first column of the title block checked next, so both checks hold
      // only if the picture has index 1 there. The slide has moved title and subtitle 40 to the
      // left, from 70 and 115 to 30 and 75.
      const uint8_t want = y == 30 || y == 170 ? 3 : (y > 30 && y < 170 ? 1 : 2);
      ASSERT_EQ(f.At(x, y), want) << x << "," << y;
    }
  for (int y = 0; y < 42; ++y)
    for (int x = 0; x < 250; ++x) ASSERT_EQ(f.At(30 + x, 65 + y), PicturePixel(x, 41 + y)) << x << "," << y;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 162; ++x) ASSERT_EQ(f.At(75 + x, 125 + y), PicturePixel(76 + x, 8 + y)) << x << "," << y;
  EXPECT_EQ(f.Colour(17), (Rgb{62, 62, 62}));
}

TEST_F(TitleAndSky, ParticlesShowOnlyOverTheDarkPanel) {
  const Kept& before = Frame("ParticleRain", -1);
  size_t shown = 0;
  for (int k = 1; k <= 60; k += 7) {
    const Kept& f = Frame("ParticleRain", k);
    for (int i = 0; i < 64000; ++i) {
      if (f.pixels[i] == before.pixels[i]) continue;
      ASSERT_EQ(before.pixels[i], 1) << "frame +" << k << " offset " << i;
      ASSERT_EQ(f.pixels[i], 10) << "frame +" << k << " offset " << i;
      ++shown;
    }
    // At k = 8 v is 9 and the colour (4, 4, 9); at the last sample, k = 57, it is (29, 29, 58).
    const uint8_t v = uint8_t(std::min(k + 1, 60));   // set before each pass's retrace wait
    EXPECT_EQ(f.Colour(10), (Rgb{uint8_t(v / 2), uint8_t(v / 2), v})) << k;
  }
  // Without this the loop would also pass if no particle were drawn at all.
  EXPECT_GT(shown, 500u);
}

TEST_F(TitleAndSky, WipeLeavesBlackAboveItsLine) {
  const Kept& f = Frame("Sky", -1);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(f.At(x, y), y < 170 ? 4 : (y == 170 ? 3 : 2)) << x << "," << y;
  EXPECT_EQ(f.Colour(4), (Rgb{0, 0, 0}));
}

TEST_F(TitleAndSky, SkyHasAColourPerRowAndFadesInTo1355) {
  const Kept& f = Frame("Thicket", -1);
  // Row y has index 63 + y, so row 0 is 63 and row 169, just above the line, is 232; the DAC
  // checks below address rows the same way.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; x += 7) ASSERT_EQ(f.At(x, y), y < 170 ? 63 + y : (y == 170 ? 3 : 2)) << x << "," << y;
  EXPECT_EQ(f.Colour(63), (Rgb{0, 0, 0}));
  EXPECT_EQ(f.Colour(63 + 169), (Rgb{13, 15, 55}));
  EXPECT_EQ(f.Colour(63 + 36), (Rgb{2, 2, 11}));
  // The greens are set after the last frame of the fade.
  const Kept& greens = Frame("Thicket");
  EXPECT_EQ(greens.Colour(4), (Rgb{0, 32, 0}));
  EXPECT_EQ(greens.Colour(14), (Rgb{0, 62, 0}));
  EXPECT_EQ(greens.Colour(15), (Rgb{0, 1, 0})) << "65 wraps";
  EXPECT_EQ(greens.Colour(20), (Rgb{0, 16, 0}));
  // The first frame of the fade, q = 63: only the horizon has begun.
  const Kept& first = Frame("Sky");
  EXPECT_EQ(first.Colour(63 + 169), (Rgb{0, 0, 0}));
  EXPECT_EQ(first.Colour(63 + 170), (Rgb{0, 0, 0}));
}

TEST_F(TitleAndSky, SunFirstShowsFortyOneFramesIn) {
  auto sunPixels = [](const Kept& f) { return std::count(f.pixels.begin(), f.pixels.end(), 254); };
  EXPECT_EQ(sunPixels(Frame("SunriseCaption", 40)), 0);
  EXPECT_GT(sunPixels(Frame("SunriseCaption", 41)), 0);
  const Kept& first = Frame("SunriseCaption", 41);
  for (int i = 0; i < 64000; ++i) {
    if (first.pixels[i] == 254) {
      ASSERT_GE(i / 320, 159) << "top row of the sun";
    }
  }
}

TEST_F(TitleAndSky, RisingLineLeavesColourTwoEverywhere) {
  const Kept& f = Frame("BouncingBars", -1);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(f.pixels[i], 2) << i;
}

namespace {

class Caption : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::ResetMachine();
    std::memset(Font8x8, 0, sizeof Font8x8);
    for (int g = 33; g < 256; ++g) std::memset(Font8x8 + 8 * g, 0xFF, 8);   // solid glyphs, a blank space
    CaptionPosition = 0;
    PenX = 131;
    PenY = 50;
    GlyphStep = 3;
  }
  static void Step() {
    // A preset of 2 makes the very next call draw a step, where a preset of 1 draws nothing, so
    // the tests needn't call the writer for idle frames.
    StepDelay = 2;
    CaptionWriter();
  }
  static int InkIn(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += machine::VideoMemory[320 * y + x] == 10;
    return n;
  }
};

}  // namespace

TEST_F(Caption, PenMovesSixteenAGlyphAndBreaksLinesAtTheReturns) {
  struct Place {
    char ch;
    int16_t x, y;
  };
  std::vector<Place> places;
  while (CaptionText[CaptionPosition] != 0) {
    // Four steps finish one character, so the pen is sampled just before each character starts.
    places.push_back({CaptionText[CaptionPosition], PenX, PenY});
    for (int s = 0; s < 4; ++s) Step();
  }
  ASSERT_EQ(places.size(), 42u);
  const int16_t tops[4] = {50, 67, 84, 101};
  int line = 0, column = 0;
  for (const Place& p : places) {
    if (p.ch == '\r') {
      // The return also takes its four steps and moves the pen by 16, so 115 brings the next
      // line's first glyph to 131.
      EXPECT_EQ(p.x, 115) << "the break comes as the pen reaches the return";
      EXPECT_EQ(p.y, tops[line] + 17);
      ++line;
      column = 0;
      continue;
    }
    EXPECT_EQ(p.x, 131 + 16 * column) << "line " << line << " char " << column;
    EXPECT_EQ(p.y, tops[line]);
    ++column;
  }
  EXPECT_EQ(places[places.size() - 2].x, 307) << "the last glyph of line 4";
  StepDelay = 2;
  CaptionWriter();
  EXPECT_EQ(GlyphStep, 3) << "the zero stops the writer";
}

TEST_F(Caption, GlyphOpensFromTheMiddleOutwards) {
  while (CaptionText[CaptionPosition] == ' ') {
    for (int s = 0; s < 4; ++s) Step();
  }
  const int x = PenX, y = PenY;   // "F" of FIRST
  StepDelay = 1;
  CaptionWriter();
  EXPECT_EQ(InkIn(0, 0, 319, 199), 0) << "a step needs two frames";
  Step();   // bits 3 and 4: x = PenX + 8 and PenX + 6
  // Four columns on the eight even rows and two on the eight odd ones make 48 pixels; the same
  // count over the whole screen shows that nothing was drawn elsewhere.
  EXPECT_EQ(InkIn(x + 5, y, x + 8, y + 15), 4 * 8 + 2 * 8);
  EXPECT_EQ(InkIn(0, 0, 319, 199), 4 * 8 + 2 * 8);
  for (int s = 0; s < 3; ++s) Step();
  // Even rows 16 pixels wide from PenX - 1, odd rows every second column.
  for (int r = 0; r < 16; ++r)
    for (int c = -1; c <= 15; ++c) {
      // Even rows have ink from -1 to 14, odd rows at -1, 1 and so on to 13. Testing != 0 rather
      // than == 1 matters because -1 % 2 is -1 in C++.
      const bool ink = r % 2 == 0 ? c <= 14 : c % 2 != 0 && c <= 13;
      ASSERT_EQ(machine::VideoMemory[320 * (y + r) + x + c] == 10, ink) << "row " << r << " column " << c;
    }
}
