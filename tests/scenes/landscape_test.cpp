#include <gtest/gtest.h>

#include <cstring>

#include "assets/assets.h"
#include "gfx/trig.h"
#include "machine/clock.h"
#include "scenes/landscape.h"
#include "tests/scenes/scene_fixture.h"

namespace {

class Landscape : public Scenes {
 protected:
  void SetUp() override {
    Scenes::SetUp();
    StartTicks();
  }
  static const uint8_t* PictureRow(int y) { return RixPicture1 + RixPixelOffset + 320 * y; }
};

}  // namespace

TEST_F(Landscape, FlightEndsAfterTheFrameThatTakesPathAngleXPast320) {
  struct Case {
    const char* what;
    int16_t angleX, angleY, slabBase;
    uint16_t ticks;
    uint64_t frames;
    int16_t cameraX, cameraY;
  };
  const Case cases[] = {
      // The camera from the last frame's angles before they moved:
      // cos 318° and cos 48° are 190 and 171 in 8.8.
      {"318 + 3 = 321 ends", 318, 48, 135, 6, 1, 95, 85},
      // 361 comes back to 1, and the flight goes on a degree a frame to 321.
      {"318 + 43 wraps and goes on", 318, 48, 135, 86, 321, 98, 82},
      // The terrain rises for 61 frames with the camera still, then 271
      // frames of flight from 50 to 321.
      {"the whole flight", 50, 140, 70, 0, 332, 98, 82},
  };
  for (const Case& c : cases) {
    PathAngleX = c.angleX;
    PathAngleY = c.angleY;
    SlabBase = c.slabBase;
    CameraX = 82;
    CameraY = -98;
    TickCount = c.ticks;
    const uint64_t before = machine::TimerInterruptCount();
    LandscapeFlight();
    EXPECT_EQ(machine::TimerInterruptCount() - before, 2 * c.frames) << c.what << ": two ticks a frame";
    EXPECT_EQ(PathAngleX, 321) << c.what;
    EXPECT_EQ(SlabBase, 135) << c.what;
    EXPECT_EQ(CameraX, c.cameraX) << c.what;
    EXPECT_EQ(CameraY, c.cameraY) << c.what;
  }
}

TEST_F(Landscape, SceneRevealsTheSkyInFourBandsAndLeavesItsPalette) {
  // The screen of the 10th frame, and the tick count when the reveal is over.
  struct Watch final : machine::Host {
    uint64_t frames = 0, ticksAtReveal = 0;
    std::vector<uint8_t> tenth;
    void ShowFrame(uint64_t, machine::Time, const uint8_t* pixels, const machine::Palette&) override {
      if (++frames == 10) tenth.assign(pixels, pixels + 64000);
      if (frames == 51) ticksAtReveal = machine::TimerInterruptCount();
    }
  } watch;
  machine::SetHost(&watch);
  SetDacColor(255, 1, 2, 3);
  LandscapeScene();

  ASSERT_EQ(watch.tenth.size(), 64000u);
  for (int y = 0; y < 200; ++y) {
    const bool shown = y % 50 < 10;
    const bool same = std::memcmp(&watch.tenth[320 * y], PictureRow(y), 320) == 0;
    EXPECT_EQ(same, shown) << "row " << y;
    if (!shown) {
      EXPECT_EQ(watch.tenth[320 * y], Blank) << "row " << y;
    }
  }
  for (int y = 190; y < 200; ++y)
    EXPECT_EQ(0, std::memcmp(&VgaScreen[uint16_t(320 * y)], PictureRow(y), 320)) << "row " << y << " is never covered";
  EXPECT_EQ(0, std::memcmp(PageC.base + 1, PictureRow(0) + 1, 63999)) << "the sky, but for the blur's last cell";

  EXPECT_EQ(machine::TimerInterruptCount() - watch.ticksAtReveal, 664u) << "332 frames of two ticks";
  EXPECT_EQ(PathAngleX, 321);

  EXPECT_EQ(Colour(1), (std::array<int, 3>{1, 1, 4}));
  EXPECT_EQ(Colour(14), (std::array<int, 3>{14, 14, 56}));
  EXPECT_EQ(Colour(15), (std::array<int, 3>{3, 7, 3}));
  EXPECT_EQ(Colour(127), (std::array<int, 3>{31, 63, 31}));
  EXPECT_EQ(Colour(128), (std::array<int, 3>{32, 0, 32})) << "green 64 shows as 0";
  EXPECT_EQ(Colour(254), (std::array<int, 3>{63, 63, 63}));
  EXPECT_EQ(Colour(255), (std::array<int, 3>{1, 2, 3}));
}
