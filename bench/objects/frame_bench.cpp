// One frame of the parade and one pass of the object over the picture, all
// their work but the wait for the display: the slowest must stay well under
// a frame (target: 2 ms).
#include <benchmark/benchmark.h>

#include "driver/intro.h"
#include "gfx/blocks.h"
#include "gfx/screen.h"
#include "gfx/trig.h"
#include "machine/dos.h"
#include "machine/machine.h"
#include "objects/angles.h"
#include "objects/draw_object.h"
#include "objects/fill_triangle.h"
#include "objects/load_object.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"
#include "objects/transform.h"

namespace {

void SetUp(ObjectModel& model, const char* file) {
  machine::ResetMachine();
  machine::SetDosDirectory(OBJECT_DIR);
  AllocatePages();
  BuildTrigTable();
  model = {};
  LoadObject(model, file);
}

// The parade's frame at a given depth of the eye: 20 is the first frame,
// magnified nearly 13 times and covering the screen; -2000 the end of it.
void ParadeFrame(benchmark::State& state) {
  static const char* const files[] = {"4.Jaf", "1.Jaf", "2.Jaf", "5.Jaf"};
  ObjectModel& m = parade::Model;
  SetUp(m, files[state.range(0)]);
  TriangleTarget = PageA;
  parade::CentreX = 160;
  parade::CentreY = 100;
  parade::CameraZ = int16_t(state.range(1));
  int16_t a = 1, b = 1, c = 1;
  TransformObject32(a, b, c, m);
  GatherFaces(m);
  for (auto _ : state) {
    DrawObjectShaded(true, m);
    CopyPage(PageA, VgaScreen);
    a = KeepAngle(int16_t(a + 2)), b = KeepAngle(int16_t(b + 4)), c = KeepAngle(int16_t(c + 2));
    DrawObjectShaded(false, m);
    TransformObject32(a, b, c, m);
    GatherFaces(m);
  }
  FreeObject(m);
}
BENCHMARK(ParadeFrame)
    ->ArgsProduct({{0, 1, 2, 3}, {20, -200, -2000}})
    ->ArgNames({"object", "cameraZ"})
    ->Unit(benchmark::kMicrosecond);

// A pass of the title over the picture, far (-950) and at its nearest (-150),
// fading.
void OverPicturePass(benchmark::State& state) {
  SetUp(TitleObject, "Pros3.Jaf");
  over_picture::CentreX = 160;
  over_picture::CentreY = 100;
  over_picture::CameraZ = int16_t(state.range(0));
  int16_t a = 1, b = 1, c = 1;
  TransformObject16(a, b, c, TitleObject);
  GatherFaces(TitleObject);
  for (auto _ : state) {
    DrawObjectOverPicture(true, TitleObject);
    CopyPage(PageA, VgaScreen);
    a = KeepAngle(int16_t(a + 2)), b = KeepAngle(int16_t(b - 1)), c = KeepAngle(int16_t(c + 2));
    DrawObjectOverPicture(false, TitleObject);
    TransformObject16(a, b, c, TitleObject);
    GatherFaces(TitleObject);
    for (int16_t e = 0; e <= 63; ++e) {
      uint8_t r, g, bl;
      GetDacColor(e, r, g, bl);
      SetDacColor(e, r, g, bl);
    }
  }
  FreeObject(TitleObject);
}
BENCHMARK(OverPicturePass)->Arg(-950)->Arg(-150)->ArgName("cameraZ")->Unit(benchmark::kMicrosecond);

}  // namespace
