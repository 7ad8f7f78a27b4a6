#include <gtest/gtest.h>

#include "gfx/screen.h"
#include "scenes/cube.h"
#include "scenes/wireframe.h"
#include "tests/scenes/scene_fixture.h"

namespace {

class Wireframe : public Scenes {
 protected:
  void SetUp() override {
    Scenes::SetUp();
    EraseCube = {};   // as before the scene first runs
  }
  // The scene with the song at order 5 until frame `last`, which sees order 6
  // at `row`.
  void RunFrames(uint64_t last, uint8_t row = 31) {
    song.positions = {{1, 5, 40}, {last, 6, row}};
    WireframeScene();
    ASSERT_EQ(song.frames, last);
  }
  static bool AllOnes(uint32_t from, uint32_t to) {
    for (uint32_t i = from; i < to; ++i)
      if (PageC[uint16_t(i)] != 1) return false;
    return true;
  }
};

}  // namespace

TEST_F(Scenes, ShowWireframeDoublesTheCornerOfPageCWithEverySecondRowShifted) {
  Pattern(PageC);
  ShowWireframe();
  Offsets expected;
  for (int k = 0; k <= 78; ++k)
    for (int x = 0; x < 180; ++x) {
      ASSERT_EQ(VgaScreen[At(65 + x, 10 + 2 * k)], PageC[At(x, k)]) << x << "," << k;
      ASSERT_EQ(VgaScreen[At(66 + x, 11 + 2 * k)], PageC[At(x, k)]) << x << "," << k;
      expected.insert({At(65 + x, 10 + 2 * k), At(66 + x, 11 + 2 * k)});
    }
  // Varied bytes are never Blank, so every written byte shows.
  EXPECT_EQ(Written(VgaScreen), expected);
  EXPECT_EQ(*expected.begin(), At(65, 10));
  EXPECT_EQ(*expected.rbegin(), At(245, 167));
}

TEST_F(Wireframe, SetUpFillsTheWindowAndSetsTheGreenRamp) {
  SetDacColor(1, 9, 8, 7);
  SetDacColor(241, 1, 2, 3);
  RunFrames(1);
  EXPECT_EQ(Colour(11), (std::array<int, 3>{8, 35, 0}));
  EXPECT_EQ(Colour(100), (std::array<int, 3>{8, 46, 5}));
  EXPECT_EQ(Colour(240), (std::array<int, 3>{8, 63, 14}));
  EXPECT_EQ(Colour(1), (std::array<int, 3>{9, 8, 7})) << "the previous scene's";
  EXPECT_EQ(Colour(241), (std::array<int, 3>{1, 2, 3}));
  EXPECT_TRUE(AllOnes(0, 32000));
  EXPECT_EQ(PageC[32000], Blank) << "only rows 0..99";
}

TEST_F(Wireframe, CubeSlidesInAndTheTrailStartsOnTheFiftiethFrame) {
  struct Case {
    uint64_t frames;
    int16_t centre, speed, drawAngle, eraseAngle;
  };
  const Case cases[] = {
      {1, -64, 59, 181, 181},   {2, -59, 58, 182, 182},   {49, 84, 11, 229, 229}, {50, 85, 10, 230, 220},
      {61, 85, 10, 241, 231},   {181, 85, 10, 1, 351},    {190, 85, 10, 10, 360}, {191, 85, 10, 11, 1},
  };
  for (const Case& c : cases) {
    song.frames = 0;
    EraseCube = {};
    RunFrames(c.frames);
    EXPECT_EQ(CubeCentreX, c.centre) << c.frames << " frames";
    EXPECT_EQ(SlideSpeed, c.speed) << c.frames << " frames";
    EXPECT_EQ(DrawAngles, (Angles{c.drawAngle, c.drawAngle, c.drawAngle})) << c.frames << " frames";
    EXPECT_EQ(EraseAngles, (Angles{c.eraseAngle, c.eraseAngle, c.eraseAngle})) << c.frames << " frames";
  }
}

TEST_F(Wireframe, BeforeTheTrailEachOutlineIsErasedRightAfterItWasShown) {
  RunFrames(49);
  EXPECT_TRUE(AllOnes(0, 32000));
  // The window still shows the 49th outline, copied before it was erased:
  // its edges, each drawn for both faces that share it, in 1 + 2·11.
  int lit = 0;
  for (int y = 10; y <= 167; ++y)
    for (int x = 65; x <= 245; ++x) lit += VgaScreen[At(x, y)] == 23;
  EXPECT_GT(lit, 300);
}

TEST_F(Wireframe, TrailHoldsExactlyTheLastTenOutlines) {
  RunFrames(70);
  int crossings = 0;
  for (uint16_t i = 0; i < 32000; ++i) {
    const uint8_t v = PageC[i];
    ASSERT_TRUE(v % 11 == 1 || v % 11 == 20 % 11) << "1 or the wrap's 20, plus elevens: " << int(v) << " at " << i;
    crossings += v >= 1 + 4 * 11;
  }
  EXPECT_GT(crossings, 100) << "brighter where edges cross";

  // From the second frame on, frame k draws the cube turned at the end of
  // frame k - 1, to 178 + k degrees.
  auto eraseOutlines = [](int16_t first, int16_t last) {
    for (int16_t a = first; a <= last; ++a) {
      FaceList f;
      RotateFaces(a, a, a, 5, f);
      DrawFaces(5, 1, f);
    }
  };
  eraseOutlines(240, 248);
  EXPECT_FALSE(AllOnes(0, 32000)) << "the 61st outline is still there";
  eraseOutlines(239, 239);
  EXPECT_TRUE(AllOnes(0, 32000)) << "nothing older than the 61st";
}

TEST_F(Wireframe, BarsGrowOneRowPerTickOnlyInOrder6) {
  struct Case {
    const char* what;
    uint64_t order6From, last;
    uint16_t length;
    Offsets bars;
  };
  // Rows 0..length on the left, 200 - length..200 on the right.
  auto bars = [](int length) {
    Offsets s = Box(0, 59, 0, length);
    for (uint16_t at : Box(260, 319, 200 - length, 200)) s.insert(at);
    return s;
  };
  const Case cases[] = {
      {"first frame in order 6: rows 0 and 200", 11, 11, 7, bars(0)},
      // 7 a frame: 7, 14, ..., 105, and then no more.
      {"grown past 100 by the last step", 11, 40, 105, bars(105)},
  };
  for (const Case& c : cases) {
    Clear(VgaScreen);
    song.frames = 0;
    song.ticksPerFrame = 7;
    song.positions = {{1, 5, 40}, {c.order6From, 6, 0}, {c.last, 6, 31}};
    EraseCube = {};
    WireframeScene();
    EXPECT_EQ(BarLength, c.length) << c.what;
    EXPECT_EQ(TickCount, 0) << c.what;
    Offsets bars;
    for (uint16_t at : Written(VgaScreen)) {
      const int x = at % 320;
      if (x >= 60 && x < 260) continue;
      bars.insert(at);
      ASSERT_EQ(VgaScreen[at], 1) << c.what;
    }
    EXPECT_EQ(bars, c.bars) << c.what;
  }
}

TEST_F(Wireframe, EndsOnlyWhenTheOrderIs6AndTheRowAtLeast31) {
  struct Case {
    uint8_t order, row;
    uint64_t frames;
  };
  const Case cases[] = {{6, 30, 5}, {7, 31, 5}, {5, 63, 5}, {6, 31, 1}, {6, 63, 1}};
  for (const Case& c : cases) {
    song.frames = 0;
    song.positions = {{1, c.order, c.row}, {5, 6, 31}};
    WireframeScene();
    EXPECT_EQ(song.frames, c.frames) << int(c.order) << ":" << int(c.row);
  }
}
