#include <gtest/gtest.h>

#include <cstring>

#include "gfx/particles.h"
#include "tests/gfx/gfx_fixture.h"

namespace {

class Particles : public Gfx {
 protected:
  void SetUp() override {
    Gfx::SetUp();
    std::memset(VgaScreen.base, 1, 64000);
    std::memset(&ParticleTable, 0, sizeof ParticleTable);
    // The entries a test does not place fall in a column of their own.
    for (int i = 1; i <= ParticleCount; ++i) Place(i, 200, 23040, 0, 0);
  }
  static void Place(int i, uint16_t x, uint16_t y, int16_t vy, int16_t vx) {
    ParticleTable.X[i] = x;
    ParticleTable.Y[i] = y;
    ParticleTable.VY[i] = vy;
    ParticleTable.VX[i] = vx;
  }
  static void Step() { UpdateParticles(5, 310, 168, 10, 1); }
};

}  // namespace

TEST_F(Particles, FallAcceleratesAndBouncesWithoutLoss) {
  Place(1, 100, 23040, 256, 1);
  Step();
  EXPECT_EQ(ParticleTable.Y[1], 23326);   // 23040 + 286: row 91
  EXPECT_EQ(ParticleTable.VY[1], 286);
  EXPECT_EQ(VgaScreen[320 * 91 + 100], 10) << "shown one to the left of X = 101";
  Place(1, 100, 168 * 256 - 10, 500, 1);
  Step();
  EXPECT_EQ(ParticleTable.Y[1], 167 * 256);
  EXPECT_EQ(ParticleTable.VY[1], -530);
  // It rises again to about the height it fell from.
  Place(2, 50, 23040, 0, 1);
  int16_t highest = 168;
  bool bounced = false;
  for (int f = 0; f < 400; ++f) {
    Step();
    const int16_t row = int16_t(ParticleTable.Y[2] >> 8);
    if (ParticleTable.VY[2] < 0) bounced = true;
    if (bounced && row < highest) highest = row;
  }
  EXPECT_TRUE(bounced);
  EXPECT_NEAR(highest, 90, 5);
}

TEST_F(Particles, SidesTurnUnsignedAndPositionsAreNotCorrected) {
  Place(1, 3, 23040, 0, 1);   // below xmin: jiggles between two columns
  Place(2, 309, 23040, 0, 2);
  Place(3, 1, 23040, 0, -2);  // goes below 0, which counts as beyond xmax
  uint16_t seen1[6], seen2[6];
  for (int f = 0; f < 6; ++f) {
    Step();
    seen1[f] = ParticleTable.X[1];
    seen2[f] = ParticleTable.X[2];
  }
  for (int f = 0; f < 6; ++f) EXPECT_EQ(seen1[f], f % 2 ? 3 : 4) << f;
  EXPECT_EQ(seen2[0], 311);
  EXPECT_EQ(seen2[1], 309);
  EXPECT_EQ(ParticleTable.X[3] & 1, 1);
}

TEST_F(Particles, OnlyBackgroundShowsThemAndOnlyInkIsErased) {
  Place(1, 100, 23040, 256, 0);
  VgaScreen[320 * 91 + 99] = 3;   // an obstacle where it lands
  Step();
  EXPECT_EQ(VgaScreen[320 * 91 + 99], 3) << "not drawn over another colour";
  Place(1, 100, 23040, 0, 0);
  Step();   // drawn at row 90
  EXPECT_EQ(VgaScreen[320 * 90 + 99], 10);
  VgaScreen[320 * 90 + 99] = 4;   // painted over meanwhile
  Step();
  EXPECT_EQ(VgaScreen[320 * 90 + 99], 4) << "left alone when it no longer shows ink";
  EXPECT_EQ(ParticleTable.X[300], 200) << "entry 300 never moves";
  EXPECT_EQ(ParticleTable.Y[300], 23040);
}
