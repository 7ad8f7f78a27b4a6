#include "objects/object_over_picture.h"

#include "assets/assets.h"
#include "gfx/blocks.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "machine/clock.h"
#include "machine/state.h"
#include "objects/angles.h"
#include "objects/draw_object.h"
#include "objects/transform.h"

ObjectModel TitleObject;
SNAPSHOT_STATE(TitleObject);

namespace over_picture {
int16_t CentreX, CentreY, CameraZ, AngleA, AngleB, AngleC, FrameCount;
uint16_t RevealHeight;
SNAPSHOT_STATE(CentreX);
SNAPSHOT_STATE(CentreY);
SNAPSHOT_STATE(CameraZ);
SNAPSHOT_STATE(AngleA);
SNAPSHOT_STATE(AngleB);
SNAPSHOT_STATE(AngleC);
SNAPSHOT_STATE(FrameCount);
SNAPSHOT_STATE(RevealHeight);
}  // namespace over_picture

using namespace over_picture;

namespace {

// Colours 0..63 one step nearer black, each non-zero component by one.
void FadeStep() {
  for (int16_t e = 0; e <= 63; ++e) {
    uint8_t red, green, blue;
    GetDacColor(e, red, green, blue);
    if (red > 0) --red;
    if (green > 0) --green;
    if (blue > 0) --blue;
    SetDacColor(e, red, green, blue);
  }
}

}  // namespace

void ObjectOverPicture() {
  const SourcePointer picture{machine::ImageWindow(RixPicture1, RixPictureSize), RixPixelOffset};
  CentreX = 160;
  CentreY = 100;
  CameraZ = -950;
  AngleA = AngleB = AngleC = 1;
  TransformObject16(1, 1, 1, TitleObject);
  GatherFaces(TitleObject);
  machine::FillBytes(PageC, 0, 0, PageSize);
  machine::FillBytes(PageA, 0, 0, PageSize);

  // The picture's upper half, stretched a little further down each frame.
  RevealHeight = 100;
  TickCount = 1;
  do {
    ScaleBlock(picture, VgaScreen, 0, 0, 320, 100, 320, RevealHeight, 0, 0);
    WaitRetrace();
    RevealHeight = uint16_t(RevealHeight + TickCount + 1);
    TickCount = 0;
  } while (RevealHeight <= 199);
  ScaleBlock(picture, PageC, 0, 0, 320, 100, 320, 200, 0, 0);
  ScaleBlock(picture, PageA, 0, 0, 320, 100, 320, 200, 0, 0);
  FrameCount = 0;
  OverPictureLoop();
}

// Each pass shows the faces gathered by the pass before.
void OverPictureLoop() {
  do {
    machine::ResumePoint();
    DrawObjectOverPicture(true, TitleObject);
    CopyPage(PageA, VgaScreen);
    // The loop has no retrace wait of its own: at most one picture a frame.
    machine::WaitNextRetrace();
    const int16_t T = int16_t(TickCount);
    AngleA = int16_t(AngleA + 2 * T);
    AngleB = int16_t(AngleB - T);
    AngleC = int16_t(AngleC + 2 * T);
    TickCount = 0;
    KeepAngles(AngleA, AngleB, AngleC);
    DrawObjectOverPicture(false, TitleObject);
    TransformObject16(AngleA, AngleB, AngleC, TitleObject);
    GatherFaces(TitleObject);
    ++FrameCount;
    if (FrameCount > 300) FadeStep();
    if (CameraZ < -150) CameraZ = int16_t(CameraZ + 10);
  } while (FrameCount <= 363);
  FreeObject(TitleObject);
}
