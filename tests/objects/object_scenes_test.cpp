// The two object scenes run on the emulated PC after a real start-up, seen
// frame by frame as a monitor would show them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "driver/intro.h"
#include "gfx/blocks.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "machine/bios.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/interrupts.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "machine/vga.h"
#include "objects/fill_triangle.h"
#include "objects/load_object.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"
#include "tests/objects/objects_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using machine::Palette;

namespace {

using Rgb = std::array<uint8_t, 3>;
Rgb Colour(const Palette& p, int i) { return {p[size_t(3 * i)], p[size_t(3 * i + 1)], p[size_t(3 * i + 2)]}; }

// Calls back at every displayed frame.
struct Watcher final : machine::Host {
  std::function<void(const uint8_t* pixels, const Palette& dac)> onFrame;
  void ShowFrame(uint64_t, machine::Time, const uint8_t* pixels, const Palette& dac) override {
    if (onFrame) onFrame(pixels, dac);
  }
};

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::ResetMachine();
    machine::SetFixedSeed(1);
    TitleObject = {};
    parade::Model = {};
    machine::SetHost(&watcher);
    StartUp();   // the player clock at 50 Hz, the tick hook, the Pages, the title
  }
  void TearDown() override {
    machine::SetHost(nullptr);
    CloseDown();
    machine::SetFixedSeed(std::nullopt);
  }
  // A folder of object files for the parade instead of the generated ones.
  void UseFolder(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    dir.emplace();
    for (const auto& [name, bytes] : files)
      std::ofstream(*dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(bytes.size()));
    machine::SetDosDirectory(*dir);
  }
  Watcher watcher;
  std::optional<testsupport::ScratchDir> dir;
};

// The stretched upper half of the first picture, as the scene leaves it on
// PageC, made independently on PageB.
std::vector<uint8_t> Background() {
  const SourcePointer picture{machine::ImageWindow(RixPicture1, RixPictureSize), RixPixelOffset};
  ScaleBlock(picture, PageB, 0, 0, 320, 100, 320, 200, 0, 0);
  return {PageB.base, PageB.base + 64000};
}

// One triangle well inside the screen, with the closing vertex and face; the
// first count tells the objects apart.
std::vector<uint8_t> Triangle(int16_t extraVertices) {
  std::vector<Triple> vertices = {{-60, -40, 0}, {70, -30, 10}, {0, 60, -10}};
  for (int16_t i = 0; i < extraVertices; ++i) vertices.push_back({0, 0, 0});
  vertices.push_back({0, 0, 0});
  return ObjectBytes(vertices, {{0, 1, 2}, {0, 0, 0}});
}

}  // namespace

// The reveal stretches the picture down a little more each frame; then 364
// passes, one displayed frame each, show the title as a raise of the
// picture's colours; passes 301..364 fade entries 0..63 by one step each.
TEST_F(Scenes, ObjectOverPictureRevealsThenShows364PassesAndFades) {
  const auto background = Background();
  std::memset(VgaScreen.base, 0xEE, 64000);
  const Palette before = machine::DacPalette();
  const uint32_t heapBefore = machine::MemAvail();
  over_picture::FrameCount = -1;   // until the main loop begins
  std::vector<uint16_t> heights;
  std::vector<int> passes, covered;
  std::array<uint64_t, 256> raises{};
  watcher.onFrame = [&](const uint8_t* pixels, const Palette& dac) {
    if (over_picture::FrameCount < 0) {
      const uint16_t h = over_picture::RevealHeight;
      heights.push_back(h);
      for (int y = 0; y < 200; y += 7)
        ASSERT_EQ(pixels[320 * y + 5] == 0xEE, y >= h) << "height " << h << " row " << y;
      return;
    }
    const int pass = over_picture::FrameCount + 1;
    passes.push_back(pass);
    int raised = 0;
    for (int i = 0; i < 64000; ++i) {
      const int up = uint8_t(pixels[i] - background[size_t(i)]);
      ++raises[size_t(up)];
      raised += up != 0;
    }
    covered.push_back(raised);
    const int steps = std::max(0, pass - 301);
    for (int e = 0; e < 256; ++e) {
      Rgb want = Colour(before, e);
      if (e < 64)
        for (uint8_t& c : want) c = uint8_t(std::max(0, c - steps));
      ASSERT_EQ(Colour(dac, e), want) << "pass " << pass << " entry " << e;
    }
  };
  ObjectOverPicture();

  ASSERT_GE(heights.size(), 2u);
  EXPECT_EQ(heights[0], 100);
  for (size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i], heights[i - 1]);
  EXPECT_LE(heights.back(), 199);
  ASSERT_EQ(passes.size(), 364u) << "one picture per displayed frame";
  for (int p = 1; p <= 364; ++p) EXPECT_EQ(passes[size_t(p - 1)], p);
  // A shift of the picture's colours, by one for each face over a pixel: a
  // closed object mostly raises by two, front and back; painted faces would
  // leave their colour, about 100, over the dark picture.
  uint64_t small = 0, all = 0;
  for (size_t up = 1; up < 256; ++up) {
    all += raises[up];
    if (up <= 8) small += raises[up];
    if (up >= 64) {
      EXPECT_EQ(raises[up], 0u) << up;
    }
  }
  EXPECT_GT(all, 0u);
  EXPECT_GT(small, all * 95 / 100);
  // The object comes nearer over the first 80 passes, then keeps its size.
  int early = 0, late = 0;
  for (int p = 0; p < 10; ++p) early += covered[size_t(p)];
  for (int p = 80; p < 90; ++p) late += covered[size_t(p)];
  EXPECT_GT(late, 4 * early);
  EXPECT_EQ(over_picture::CameraZ, -150);

  for (int e = 0; e < 64; ++e) EXPECT_EQ(Colour(machine::DacPalette(), e), (Rgb{0, 0, 0})) << e;
  EXPECT_EQ(std::memcmp(PageC.base, background.data(), 64000), 0);
  EXPECT_EQ(std::memcmp(PageA.base, background.data(), 64000), 0);
  EXPECT_FALSE(ObjectLoaded(TitleObject));
  EXPECT_EQ(TitleObject.VertexCount, 0);
  EXPECT_GT(machine::MemAvail(), heapBefore) << "the title's buffers are back";
}

// A pass that took very long leaves the angles within the table, reduced
// modulo 360 from what the 16-bit sums give.
TEST_F(Scenes, ObjectOverPictureReducesStalledAnglesModulo360) {
  for (uint16_t stall : {uint16_t(200), uint16_t(1000), uint16_t(20000), uint16_t(40000)}) {
    TitleObject = {};
    LoadObject(TitleObject, "Pros3.Jaf");
    over_picture::FrameCount = -1;
    int16_t a = 0, b = 0, c = 0;
    bool checked = false, stalled = false;
    watcher.onFrame = [&](const uint8_t*, const Palette&) {
      const int16_t pass = over_picture::FrameCount;
      for (int16_t angle : {over_picture::AngleA, over_picture::AngleB, over_picture::AngleC})
        ASSERT_TRUE(pass < 0 || (angle >= 0 && angle <= 360)) << angle;
      if (stalled && !checked) {
        EXPECT_EQ((over_picture::AngleA - a) % 360, 0) << stall;
        EXPECT_EQ((over_picture::AngleB - b) % 360, 0) << stall;
        EXPECT_EQ((over_picture::AngleC - c) % 360, 0) << stall;
        checked = true;
      }
      if (pass == 40) {
        TickCount = uint16_t(TickCount + stall);
        const int16_t t = int16_t(TickCount);
        a = int16_t(over_picture::AngleA + 2 * t);
        b = int16_t(over_picture::AngleB - t);
        c = int16_t(over_picture::AngleC + 2 * t);
        stalled = true;
      }
    };
    ObjectOverPicture();
    EXPECT_TRUE(checked) << stall;
  }
}

// Five objects in their order, each through its own ramp: 170 frames, one,
// then 170 again for the last; the centre slides in the last 90 frames.
TEST_F(Scenes, ParadeShowsFiveObjectsInOrderWithTheirRamps) {
  UseFolder({{"4.Jaf", Triangle(0)}, {"1.Jaf", Triangle(1)}, {"2.Jaf", Triangle(2)}, {"5.Jaf", Triangle(3)}});
  const uint32_t heapBefore = machine::MemAvail();
  struct Seen {
    int vertices, frame, centreX;
    Rgb entry65;
  };
  std::vector<Seen> seen;
  watcher.onFrame = [&](const uint8_t* pixels, const Palette& dac) {
    seen.push_back({parade::Model.VertexCount, parade::FrameCount, parade::CentreX, Colour(dac, 65)});
    ASSERT_EQ(Colour(dac, 0), (Rgb{0, 0, 0}));
    for (int e = 129; e < 256; ++e) ASSERT_EQ(Colour(dac, e), (Rgb{0, 0, 0})) << e;
    ASSERT_EQ(std::memcmp(pixels, PageA.base, 64000), 0) << "PageA is what is shown";
  };
  ObjectParade();

  struct Segment {
    int vertices, frames, slide;
    Rgb entry65;
  };
  const Segment segments[] = {{4, 170, 4, {31, 63, 31}},
                              {5, 170, -3, {63, 31, 63}},
                              {6, 170, 3, {31, 31, 63}},
                              {6, 1, -3, {63, 63, 63}},
                              {7, 170, -3, {63, 63, 63}}};
  ASSERT_EQ(seen.size(), 681u);
  size_t at = 0;
  for (const Segment& s : segments)
    for (int f = 1; f <= s.frames; ++f, ++at) {
      const Seen& x = seen[at];
      ASSERT_EQ(x.vertices, s.vertices) << "frame " << at;
      ASSERT_EQ(x.frame, f) << "frame " << at;
      ASSERT_EQ(x.entry65, s.entry65) << "frame " << at;
      const int centre = s.frames == 1 ? 160 : 160 + s.slide * std::max(0, f - 81);
      ASSERT_EQ(x.centreX, centre) << "frame " << at;
    }
  EXPECT_EQ(seen[169].centreX, 516);
  EXPECT_FALSE(ObjectLoaded(parade::Model));
  EXPECT_EQ(machine::MemAvail(), heapBefore);
  EXPECT_EQ(TriangleTarget, PageA);
  // The mode set cleared the whole video memory, the part behind the picture too.
  for (uint32_t i = 64000; i < machine::WindowSize; ++i) ASSERT_EQ(VgaScreen[uint16_t(i)], 0) << i;
}

TEST_F(Scenes, EachRampHoldsItsEntries) {
  ObjectModel m;
  LoadObject(m, "4.Jaf");
  TriangleTarget = PageA;
  struct Case {
    int16_t type;
    int entry;
    Rgb shown;
  };
  const Case cases[] = {
      {2, 128, {0, 0, 0}},    {2, 65, {31, 63, 31}}, {2, 1, {63, 63, 63}},  {5, 66, {62, 62, 62}},
      {5, 64, {0, 0, 0}},     {5, 1, {63, 63, 63}},  {1, 65, {63, 31, 63}}, {1, 2, {62, 63, 62}},
      {3, 65, {31, 31, 63}},  {3, 100, {14, 14, 28}}, {4, 65, {31, 63, 63}}, {4, 30, {49, 34, 34}},
  };
  for (const Case& c : cases) {
    ShowObject(m, 1, 1, 1, 0, 0, 0, c.type);
    EXPECT_EQ(Colour(machine::DacPalette(), c.entry), c.shown) << "type " << c.type << " entry " << c.entry;
  }
  // Any other type leaves the colours alone.
  const Palette before = machine::DacPalette();
  ShowObject(m, 1, 1, 1, 0, 0, 0, 6);
  EXPECT_EQ(machine::DacPalette(), before);
  FreeObject(m);
}

// Each frame's faces are drawn again in colour 0 before the next: after an
// appearance of any of the real objects PageA is all zero; the angles stay
// odd and within the table, also after a stall.
TEST_F(Scenes, ShowObjectErasesEveryFrameAndKeepsItsAnglesOdd) {
  TriangleTarget = PageA;
  for (const char* name : {"4.Jaf", "1.Jaf", "2.Jaf", "5.Jaf"}) {
    ObjectModel m;
    LoadObject(m, name);
    int frame = 0, litFrames = 0;
    int16_t cameraBefore = 0;
    uint16_t stallTicks = 0;
    watcher.onFrame = [&](const uint8_t* pixels, const Palette&) {
      ++frame;
      int lit = 0;
      for (int i = 0; i < 64000; ++i) lit += pixels[i] != 0;
      litFrames += lit > 0;
      for (int16_t angle : {parade::AngleA, parade::AngleB, parade::AngleC}) {
        ASSERT_TRUE(angle > 0 && angle < 360) << angle;
        ASSERT_EQ(angle % 2, 1) << angle;
      }
      if (frame == 31) {
        EXPECT_EQ(parade::CameraZ, int16_t(cameraBefore - 2 * 8 * stallTicks)) << name;
      }
      if (frame == 30) {
        TickCount = uint16_t(TickCount + 700);   // a stall of 14 s
        stallTicks = TickCount;
        cameraBefore = parade::CameraZ;
      }
    };
    ShowObject(m, 2, -2, 1, 8, 170, 3, 5);
    EXPECT_EQ(frame, 170);
    EXPECT_GT(litFrames, 60) << name;
    for (int i = 0; i < 64000; ++i) ASSERT_EQ(PageA[uint16_t(i)], 0) << name << " offset " << i;
    FreeObject(m);
  }
}

namespace {

// The whole show in this process, with a stop set some time after a scene
// begins.
struct StopAfter final : machine::Monitor {
  std::string scene;
  double seconds = 0;
  void OnEvent(std::string_view text) override {
    if (text == "begin " + scene) machine::SetShowEnd(machine::Now() + machine::FromSeconds(seconds));
  }
};

int RunIntro(std::string& out) {
  ::testing::internal::CaptureStdout();
  const int code = IntroMain();
  out = ::testing::internal::GetCapturedStdout();
  return code;
}

}  // namespace

// Esc, --until or Ctrl-C while an object is loaded: the closing gives its
// buffers back with everything else.
TEST(ObjectScenesEnd, EarlyEndGivesEveryBufferBack) {
  const std::pair<const char*, double> stops[] = {{"LandscapeScene", 0.0},   {"ObjectOverPicture", 0.3},
                                                  {"ObjectOverPicture", 3.0}, {"GreetsScreen", 1.0},
                                                  {"ObjectParade", 0.0},     {"ObjectParade", 1.0},
                                                  {"ObjectParade", 5.0},     {"ObjectParade", 8.0}};
  for (const auto& [scene, seconds] : stops) {
    machine::ResetMachine();
    machine::SetFixedSeed(1);
    StopAfter stop;
    stop.scene = scene;
    stop.seconds = seconds;
    machine::SetMonitor(&stop);
    std::string out;
    EXPECT_EQ(RunIntro(out), 0) << scene << " " << seconds;
    machine::SetMonitor(nullptr);
    EXPECT_EQ(out, "") << scene;
    EXPECT_EQ(machine::MemAvail(), machine::HeapSize) << scene << " " << seconds;
    EXPECT_EQ(machine::GetVector(8), &machine::BiosTimerHandler);
    EXPECT_FALSE(ObjectLoaded(TitleObject));
    EXPECT_FALSE(ObjectLoaded(parade::Model));
  }
  machine::SetFixedSeed(std::nullopt);
}

// A missing or malformed object file ends the show on one line with its
// number, wherever it is read, and the timer vector is back first.
TEST(ObjectScenesEnd, ObjectFileFailureEndsTheShowWithTheTimerRestored) {
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;   // empty: the file is missing
    int code;
    std::string line;
  };
  std::vector<uint8_t> shortTitle = testsupport::ReadBytes("Pros3.Jaf");
  ASSERT_GT(shortTitle.size(), 100u);
  shortTitle.resize(shortTitle.size() - 10);
  const Case cases[] = {
      {"Pros3.Jaf", {}, 2, "Runtime error 2: Pros3.Jaf: file not found\n"},
      {"Pros3.Jaf", shortTitle, 100, "Runtime error 100: Pros3.Jaf: file too short for "},
      {"Pros3.Jaf", FileBytes(4000, 1), 100, "Runtime error 100: Pros3.Jaf: vertex count 4000 is outside 0..3626\n"},
      {"5.Jaf", {}, 2, "Runtime error 2: 5.Jaf: file not found\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const testsupport::ScratchDir dir(std::to_string(n++));
    for (const char* name : {"Pros3.Jaf", "4.Jaf", "1.Jaf", "2.Jaf", "5.Jaf"})
      if (std::string(name) != c.file) fs::copy_file(name, dir / name);
    if (!c.bytes.empty())
      std::ofstream(dir / c.file, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                                          std::streamsize(c.bytes.size()));
    machine::ResetMachine();
    TitleObject = {};
    parade::Model = {};
    machine::SetDosDirectory(dir);
    std::string out;
    EXPECT_EQ(RunIntro(out), c.code) << c.file;
    EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
    EXPECT_EQ(machine::GetVector(8), &machine::BiosTimerHandler);
  }
}
