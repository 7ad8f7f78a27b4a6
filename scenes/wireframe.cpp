#include "scenes/wireframe.h"

#include "gfx/draw.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "gfx/trig.h"
#include "machine/clock.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "music/player_clock.h"
#include "scenes/cube.h"

Angles DrawAngles, EraseAngles;
int16_t SlideSpeed;
uint16_t BarLength, BarDrawn;
SNAPSHOT_STATE(DrawAngles);
SNAPSHOT_STATE(EraseAngles);
SNAPSHOT_STATE(SlideSpeed);
SNAPSHOT_STATE(BarLength);
SNAPSHOT_STATE(BarDrawn);

namespace {

// The centre comes in from the left, slowing down, and stops at 85 on the
// 50th frame.
void SlideIn() {
  if (CubeCentreX < 85) {
    CubeCentreX = int16_t(CubeCentreX + SlideSpeed / 10);
    if (SlideSpeed > 3) --SlideSpeed;
  }
  if (CubeCentreX > 85) CubeCentreX = 85;
}

// Once the cube is in place the erase cube falls ten frames behind, so ten
// outlines stay on show.
void StartTrail() {
  if (CubeCentreX == 85 && EraseAngles[0] == DrawAngles[2])
    for (int16_t& a : EraseAngles) a = int16_t(a - 10);
}

// A bar down the left edge and one up the right from row 200 (the margin),
// a row for every tick, until they are at least 100 long.
void Bars() {
  if (CurrentOrder != 6) return;
  // A 32-bit count, so that the loop ends after its last row even at 65535.
  for (uint32_t i = BarDrawn; i <= BarLength; ++i) HLine(0, 60, int16_t(i), 1, VgaScreen);
  for (uint32_t i = BarDrawn; i <= BarLength; ++i) HLine(260, 320, int16_t(200 - i), 1, VgaScreen);
  BarDrawn = BarLength;
  if (BarLength < 100) BarLength = uint16_t(BarLength + TickCount);
}

void Turn(Angles& angles) {
  for (int16_t& a : angles) {
    ++a;
    if (a > 360) a = int16_t(a - 360);
  }
}

}  // namespace

void ShowWireframe() {
  for (uint16_t k = 0; k <= 78; ++k) {
    machine::CopyBytes(PageC, uint16_t(320 * k), VgaScreen, uint16_t(320 * (10 + 2 * k) + 65), 180);
    machine::CopyBytes(PageC, uint16_t(320 * k), VgaScreen, uint16_t(320 * (11 + 2 * k) + 66), 180);
  }
}

void WireframeScene() {
  CubeCentreX = -70;
  CubeCentreY = 40;
  CubeDepth = -300;
  DrawAngles = {180, 180, 180};
  EraseAngles = {180, 180, 180};
  BuildTrigTable();
  WorkFaces = CubeModel;
  machine::FillBytes(PageC, 0, 1, 32000);
  RotateFaces(DrawAngles[0], DrawAngles[1], DrawAngles[2], 5, DrawnCube);
  for (int16_t i = 1; i <= 230; ++i) SetDacColor(int16_t(i + 10), 8, int16_t(35 + i / 8), int16_t(i / 16));
  SlideSpeed = 60;
  BarLength = 0;
  BarDrawn = 0;
  WireframeLoop();
}

void WireframeLoop() {
  for (;;) {
    machine::ResumePoint();
    SlideIn();
    StartTrail();
    DrawFaces(5, 11, DrawnCube);
    WaitRetrace();
    ShowWireframe();
    DrawFaces(5, 1, EraseCube);
    Bars();
    TickCount = 0;
    RotateFaces(DrawAngles[0], DrawAngles[1], DrawAngles[2], 5, DrawnCube);
    RotateFaces(EraseAngles[0], EraseAngles[1], EraseAngles[2], 5, EraseCube);
    Turn(DrawAngles);
    Turn(EraseAngles);
    if (CurrentOrder == 6 && CurrentRow >= 31) return;
  }
}
