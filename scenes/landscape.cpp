#include "scenes/landscape.h"

#include "assets/assets.h"
#include "gfx/blocks.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "gfx/trig.h"
#include "machine/clock.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "scenes/heightfield.h"
#include "scenes/terrain.h"

int16_t CameraX, CameraY, SlabBase, PathAngleX, PathAngleY;
SNAPSHOT_STATE(CameraX);
SNAPSHOT_STATE(CameraY);
SNAPSHOT_STATE(SlabBase);
SNAPSHOT_STATE(PathAngleX);
SNAPSHOT_STATE(PathAngleY);

namespace {

machine::ConstWindow Sky() { return machine::ImageWindow(RixPicture1, RixPictureSize); }

// The sky in four bands of 50 rows, a row of each band per frame.
void RevealSky() {
  for (uint16_t i = 0; i <= 50; ++i) {
    for (uint16_t band = 0; band < 200; band = uint16_t(band + 50)) {
      const uint16_t row = uint16_t(band + i);
      if (row > 199) continue;
      machine::CopyBytes(Sky(), uint16_t(RixPixelOffset + 320 * row), VgaScreen, uint16_t(320 * row), 320);
    }
    WaitRetrace();
  }
}

void SetUp() {
  machine::FillBytes(PageA, 0, 4, PageSize);
  machine::FillBytes(PageB, 0, 4, PageSize);
  machine::FillBytes(PageC, 0, 0, PageSize);
  for (int16_t i = 1; i <= 15; ++i) SetDacColor(i, i, i, int16_t(4 * i));
  AddNoise();
  machine::CopyBytes(Sky(), RixPixelOffset, PageC, 0, PageSize);
  RevealSky();
  // Green from 128 on passes 63 and shows modulo 64.
  for (int16_t i = 15; i <= 254; ++i) SetDacColor(i, int16_t(i / 4), int16_t(i / 2), int16_t(i / 4));
  BlurHeightfield(PageB, 12);
  PathAngleX = 50;
  PathAngleY = 140;
  SlabBase = 70;
  TickCount = 0;
  CopyPageTop(PageC, PageA);
  CameraX = int16_t(CosTable[PathAngleX] / 2);
  CameraY = int16_t(CosTable[PathAngleY] / 2);
}

// The camera moves by half the ticks since the last frame, once the terrain
// has risen; an angle above 360 comes back by 360.
void FollowPath() {
  if (SlabBase > 130) {
    CameraX = int16_t(CosTable[PathAngleX] / 2);
    CameraY = int16_t(CosTable[PathAngleY] / 2);
    PathAngleX = int16_t(PathAngleX + TickCount / 2);
    PathAngleY = int16_t(PathAngleY + TickCount / 2);
    if (PathAngleX > 360) PathAngleX = int16_t(PathAngleX - 360);
    if (PathAngleY > 360) PathAngleY = int16_t(PathAngleY - 360);
  }
  TickCount = 0;
}

}  // namespace

void LandscapeFlight() {
  do {
    machine::ResumePoint();
    FollowPath();
    RenderLandscape(CameraX, CameraY, SlabBase);
    CopyPageTop(PageA, VgaScreen);
    // A frame takes two ticks at least, or the camera, which moves by half
    // the ticks, would never move.
    while (TickCount < 2) machine::WaitNextTick();
    CopyPageTop(PageC, PageA);
    if (SlabBase < 135) ++SlabBase;
  } while (PathAngleX <= 320);
}

void LandscapeScene() {
  SetUp();
  LandscapeFlight();
}
