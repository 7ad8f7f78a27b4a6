#include "objects/object_parade.h"

#include <iterator>

#include "gfx/blocks.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "gfx/trig.h"
#include "machine/clock.h"
#include "machine/state.h"
#include "machine/vga.h"
#include "objects/angles.h"
#include "objects/draw_object.h"
#include "objects/fill_triangle.h"
#include "objects/load_object.h"
#include "objects/transform.h"

namespace parade {
ObjectModel Model;
int16_t CentreX, CentreY, CameraZ, AngleA, AngleB, AngleC, FrameCount, Shown;
SNAPSHOT_STATE(Model);
SNAPSHOT_STATE(CentreX);
SNAPSHOT_STATE(CentreY);
SNAPSHOT_STATE(CameraZ);
SNAPSHOT_STATE(AngleA);
SNAPSHOT_STATE(AngleB);
SNAPSHOT_STATE(AngleC);
SNAPSHOT_STATE(FrameCount);
SNAPSHOT_STATE(Shown);
}  // namespace parade

using namespace parade;

namespace {

// Entries 128 down to 1 rise from black; the components that run to 127
// wrap at 64 and run through the ramp twice.
void ColourRamp(int16_t type) {
  for (int16_t i = 0; i <= 127; ++i) {
    const int16_t half = int16_t(i / 2), entry = int16_t(128 - i);
    switch (type) {
      case 1: SetDacColor(entry, i, half, i); break;
      case 2: SetDacColor(entry, half, i, half); break;
      case 3: SetDacColor(entry, half, half, i); break;
      case 4: SetDacColor(entry, half, i, i); break;
      case 5: SetDacColor(entry, i, i, i); break;
      default: break;
    }
  }
}

struct Appearance {
  const char* file;
  int16_t spinA, spinB, spinC, recede, frames, slide, paletteType;
};

// The fourth is shown for one frame, which stays up while the fifth loads.
constexpr Appearance Appearances[] = {
    {"4.Jaf", 1, 1, 1, 7, 170, 4, 2},    {"1.Jaf", -1, -2, 2, 7, 170, -3, 1},
    {"2.Jaf", -2, 1, 1, 8, 170, 3, 3},   {"2.Jaf", 1, 2, -1, 8, 0, -3, 5},
    {"5.Jaf", 1, 2, -1, 8, 170, -3, 5},
};

// The objects of the table from `first` on, each loaded, shown and freed.
void ShowFrom(int16_t first) {
  for (Shown = first; Shown < int16_t(std::size(Appearances)); ++Shown) {
    const Appearance& a = Appearances[Shown];
    LoadObject(Model, a.file);
    ShowObject(Model, a.spinA, a.spinB, a.spinC, a.recede, a.frames, a.slide, a.paletteType);
    FreeObject(Model);
  }
}

}  // namespace

void ShowObject(ObjectModel& model, int16_t SpinA, int16_t SpinB, int16_t SpinC, int16_t Recede, int16_t Frames,
                int16_t Slide, int16_t PaletteType) {
  ColourRamp(PaletteType);
  machine::FillBytes(PageA, 0, 0, PageSize);
  AngleA = AngleB = AngleC = 1;
  CentreX = 160;
  CentreY = 100;
  CameraZ = 20;
  TransformObject32(1, 1, 1, model);
  GatherFaces(model);
  // TickCount is not reset here: the first pass takes in the ticks of the
  // file read too.
  FrameCount = 0;
  SpinObject(model, SpinA, SpinB, SpinC, Recede, Frames, Slide);
}

void SpinObject(ObjectModel& model, int16_t SpinA, int16_t SpinB, int16_t SpinC, int16_t Recede, int16_t Frames,
                int16_t Slide) {
  do {
    machine::ResumePoint();
    ++FrameCount;
    DrawObjectShaded(true, model);
    CopyPage(PageA, VgaScreen);
    WaitRetrace();
    const int16_t t = int16_t(2 * TickCount);
    AngleA = int16_t(AngleA + SpinA * t);
    AngleB = int16_t(AngleB + SpinB * t);
    AngleC = int16_t(AngleC + SpinC * t);
    TickCount = 0;
    KeepAngles(AngleA, AngleB, AngleC);
    // The faces just shown, again in colour 0: PageA is all zero after it.
    DrawObjectShaded(false, model);
    TransformObject32(AngleA, AngleB, AngleC, model);
    GatherFaces(model);
    if (FrameCount > Frames - 90) CentreX = int16_t(CentreX + Slide);
    CameraZ = int16_t(CameraZ - Recede * t);
  } while (FrameCount < Frames);
}

void ObjectParade() {
  BuildTrigTable();
  TriangleTarget = PageA;
  CentreX = 160;
  CentreY = 100;
  // The mode set clears the screen and loads the default colours; the
  // upper half is made black, entries 1..127 come with each ramp.
  machine::SetVideoMode13();
  for (int16_t i = 0; i <= 127; ++i) SetDacColor(int16_t(128 + i), 0, 0, 0);
  ShowFrom(0);
}

void ParadeLoop() {
  const Appearance& a = Appearances[Shown];
  SpinObject(Model, a.spinA, a.spinB, a.spinC, a.recede, a.frames, a.slide);
  FreeObject(Model);
  ShowFrom(int16_t(Shown + 1));
}
