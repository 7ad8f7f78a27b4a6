// Fuzzing the object reader through the DOS file layer (and the host's look
// at the bytes, which must agree with it on every file), then a few frames
// of both drawing paths on what it read: the parade's shaded faces turned by
// the 32-bit transform, and the title's additive faces over the picture by
// the 16-bit one. The input is the object file; its first 21 bytes, which
// the reader skips, give the angles, the spin, the camera and the centre.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/intro.h"
#include "gfx/screen.h"
#include "gfx/trig.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "objects/angles.h"
#include "objects/draw_object.h"
#include "objects/fill_triangle.h"
#include "objects/load_object.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"
#include "objects/transform.h"

namespace {

constexpr int Frames = 3;

// A folder of this process's own for the file, in memory where there is one.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    auto d = base / ("object-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return d;
  }();
  return dir;
}

bool WriteObject(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen((Folder() / "Pros3.Jaf").c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// The header's bytes as the drawing's settings; a short file gives zeros.
struct Settings {
  int16_t angle[3], spin[3], cameraZ, centreX, centreY;
};

Settings SettingsOf(const uint8_t* data, size_t size) {
  int16_t w[9] = {};
  for (size_t i = 0; i < 9 && 2 * i + 1 < std::min<size_t>(size, 21); ++i)
    w[i] = int16_t(data[2 * i] | data[2 * i + 1] << 8);
  return {{w[0], w[1], w[2]}, {int16_t(w[3] % 8), int16_t(w[4] % 8), int16_t(w[5] % 8)}, w[6], w[7], w[8]};
}

template <class Transform, class Draw>
void DrawFrames(ObjectModel& model, const Settings& s, Transform transform, Draw draw) {
  int16_t a = KeepAngle(s.angle[0]), b = KeepAngle(s.angle[1]), c = KeepAngle(s.angle[2]);
  for (int frame = 0; frame < Frames; ++frame) {
    transform(a, b, c, model);
    GatherFaces(model);
    draw(true, model);
    draw(false, model);
    a = int16_t(a + s.spin[0]), b = int16_t(b + s.spin[1]), c = int16_t(c + s.spin[2]);
    KeepAngles(a, b, c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteObject(data, size)) std::abort();
  machine::ResetMachine();
  machine::SetDosDirectory(Folder());
  BuildTrigTable();
  AllocatePages();   // as start-up lays them out
  const Settings s = SettingsOf(data, size);
  ObjectModel model;
  const bool reads = ObjectFileReads(data, size);
  bool loaded = false;
  try {
    LoadObject(model, "Pros3.Jaf");
    loaded = true;
    if (!reads) std::abort();   // the host would pass over a file the show reads
    TriangleTarget = PageA;
    parade::CameraZ = s.cameraZ, parade::CentreX = s.centreX, parade::CentreY = s.centreY;
    DrawFrames(model, s, TransformObject32, DrawObjectShaded);
    over_picture::CameraZ = s.cameraZ, over_picture::CentreX = s.centreX, over_picture::CentreY = s.centreY;
    DrawFrames(model, s, TransformObject16, DrawObjectOverPicture);
  } catch (const machine::RunErrorExit&) {
    // a malformed file or a division by zero: the run-time error the PC would give
    if (!loaded && reads) std::abort();   // the host would take a file the show refuses
  }
  return 0;
}
