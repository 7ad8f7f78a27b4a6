// The window's face on SDL's dummy video driver: a frame already on screen
// is not drawn again, unless the window was uncovered or resized meanwhile;
// the frame on screen follows the sound a stand-in device is said to have
// taken; the status line, the bar, the song's rows, the list of steps and
// a screenshot's note lie over the picture on screen only; the keys go through the core's
// table by their names.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/timeline.h"
#include "host/controller/key_table.h"
#include "host/controller/play_clock.h"
#include "host/picture/frame.h"
#include "host/picture/rows_view.h"
#include "host/picture/status_overlay.h"
#include "host/png/png_file.h"
#include "host/sdl/device_out.h"
#include "host/window/key_names.h"
#include "host/window/preview_picture.h"
#include "host/window/renderer_choice.h"
#include "host/window/step_list_view.h"
#include "host/window/window_face.h"
#include "tests/support/scratch.h"
#include "tests/support/user_dirs.h"

namespace {

namespace fs = std::filesystem;

// A sound device that takes samples only when the test says so.
class HandDevice final : public host::SoundDevice {
 public:
  bool Open(std::string&) override { return open_ = true; }
  bool IsOpen() const override { return open_; }
  void Queue(const int16_t*, size_t frames) override { queued_ += int64_t(frames); }
  void Clear() override { queued_ = consumed_; }
  void Pause(bool paused) override { paused_ = paused; }
  int64_t QueuedFrames() const override { return queued_ - consumed_; }
  int64_t ConsumedFrames() const override { return consumed_; }
  double BufferSeconds() const override { return 512.0 / 44100; }
  void Drain(double) override { Close(); }
  void Close() override { open_ = false; }

  // As a running device would: up to n more frames of what is queued; a
  // paused device takes nothing.
  void Take(int64_t n) {
    if (!paused_) consumed_ = std::min(queued_, consumed_ + n);
  }

 private:
  bool open_ = false, paused_ = false;
  int64_t queued_ = 0, consumed_ = 0;
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(window.Open("test", error)) << error;
    ASSERT_TRUE(out.Open(error)) << error;
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 320);
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = uint8_t(i & 63);
  }
  // What the window's user asked for since the last look; and the frame
  // that is due by the sound the device took, shown as the core shows it.
  host::Requests Look() {
    host::Requests requests;
    std::vector<uint16_t> keys;
    window.Listen(requests, keys);
    if (const host::FramePacer::Frame* f = clock.TakeDue()) window.Present(f->info, f->pixels.data(), f->dac);
    return requests;
  }
  // A window event as the window system would send it, then a look at the events.
  void Send(uint8_t windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
    Look();
  }
  // A left click at a point of the window, then a look at the events.
  host::Requests Click(int x, int y) {
    for (const Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
    }
    return Look();
  }
  // F12's file, written in a pictures folder of its own: the frame as the
  // show drew it, whatever lies over it on screen.
  void ExpectScreenshotIs(uint64_t retrace, const std::vector<uint8_t>& frame) {
    const testsupport::ScratchDir dir;
    const testsupport::ScopedPath path(testsupport::PicturesIn(dir, dir));
    Press(SDLK_F12);
    std::vector<uint8_t> rgb(host::FramePixels * 3);
    host::FrameToRgb24(frame.data(), dac, rgb.data());
    EXPECT_EQ(host::ReadPngRgb((dir / host::ScreenshotFileName(retrace)).string()).rgb, rgb);
  }
  host::Requests Press(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    return Look();
  }
  HandDevice* device = new HandDevice;
  host::DeviceOut out{0.035, std::unique_ptr<host::SoundDevice>(device)};
  host::WindowFace window;
  host::PlayClock clock{out, window};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(host::FramePixels);
  machine::Palette dac{};
};

TEST_F(Window, AFrameOnScreenIsNotDrawnAgain) {
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Renderer().Draws(), 1u);
  window.Present(pixels.data(), dac);
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Renderer().Draws(), 1u) << "the same frame";
  pixels[host::FramePixels - 1] ^= 1;
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Renderer().Draws(), 2u) << "one pixel changed";
  dac[767] ^= 1;
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Renderer().Draws(), 3u) << "one DAC component changed";
}

TEST_F(Window, UncoveringOrResizingDrawsTheFrameAgain) {
  window.Present(pixels.data(), dac);
  for (uint8_t e : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESIZED}) {
    const uint64_t before = window.Renderer().Draws();
    Send(e);
    EXPECT_EQ(window.Renderer().Draws(), before + 1) << "window event " << int(e);
    window.Present(pixels.data(), dac);
    EXPECT_EQ(window.Renderer().Draws(), before + 1) << "and then not again, window event " << int(e);
  }
  const uint64_t before = window.Renderer().Draws();
  Send(SDL_WINDOWEVENT_MOVED);
  EXPECT_EQ(window.Renderer().Draws(), before) << "a move leaves the picture as it is";
}

// --- The frame on screen against the sound heard ---------------------------

constexpr int64_t FrameOfSound = 630;   // 1/70 s at 44,100 Hz

struct Act {
  enum What { Frames, Take, Pause, Resume, Jump } what;
  int64_t n = 0;                        // frames of the show, or of sound taken
  std::optional<uint64_t> onScreen{};   // the retrace on screen afterwards; none: nothing yet
};

struct SoundCase {
  const char* name;
  std::vector<Act> acts;
};

void PrintTo(const SoundCase& c, std::ostream* os) { *os << c.name; }

class FollowingTheSound : public Window, public ::testing::WithParamInterface<SoundCase> {};

// The play clock over the window's sound device. Each frame comes after its
// 1/70 s of sound and is due once that sound has left the device's buffer
// (512 frames): frame r after 630 (r + 1) + 512 frames have been taken. The
// frame a jump lands on comes first and is shown at once.
TEST_P(FollowingTheSound, ShowsTheNewestFrameWhoseSoundIsHeard) {
  const std::vector<int16_t> sound(2 * FrameOfSound, 0);
  uint64_t next = 0;   // the next frame's retrace
  double play = 0;     // play seconds of the sound queued so far
  std::vector<double> at;
  std::optional<uint64_t> landed;
  bool landing = false;
  size_t i = 0;
  for (const Act& a : GetParam().acts) {
    switch (a.what) {
      case Act::Frames:
        for (int64_t k = 0; k < a.n; ++k, ++next) {
          if (landing) {
            landing = false;
            landed = next;
          } else {
            out.Queue(sound.data(), FrameOfSound);
            play += double(FrameOfSound) / 44100;
          }
          at.resize(next + 1);
          at[next] = play;
          host::FrameInfo info;
          info.retrace = next;
          pixels[0] = uint8_t(next);
          if (landed == next)
            window.Present(info, pixels.data(), dac);
          else
            clock.Add(info, play, pixels.data(), dac);
        }
        break;
      case Act::Take: device->Take(a.n); break;
      case Act::Pause: clock.Pause(true); break;
      case Act::Resume: clock.Pause(false); break;
      case Act::Jump:
        play = clock.Jump();
        landing = true;
        break;
    }
    Look();
    EXPECT_EQ(window.OnScreen(), a.onScreen) << "after act " << i;
    // Within one frame of the sound being heard, and never ahead of it but
    // for the frame landed on.
    const double heard = double(device->ConsumedFrames()) / 44100 - device->BufferSeconds();
    if (const auto r = window.OnScreen(); r && a.what == Act::Take) {
      if (r != landed) {
        EXPECT_LE(at[*r], heard + 1e-9) << "after act " << i << ": a frame before its sound";
      }
      EXPECT_LT(std::abs(heard - at[*r]), 1 / 70.0) << "after act " << i << ": a frame away from the sound";
    }
    ++i;
  }
}

Act Frames(int64_t n, std::optional<uint64_t> shown = {}) { return {Act::Frames, n, shown}; }
Act Taken(int64_t n, std::optional<uint64_t> shown = {}) { return {Act::Take, n, shown}; }
Act Paused(uint64_t shown) { return {Act::Pause, 0, shown}; }
Act Resumed(uint64_t shown) { return {Act::Resume, 0, shown}; }
Act Jumped(uint64_t shown) { return {Act::Jump, 0, shown}; }
constexpr int64_t F = FrameOfSound;

INSTANTIATE_TEST_SUITE_P(
    Devices, FollowingTheSound,
    ::testing::Values(
        SoundCase{"steady", {Frames(6), Taken(F), Taken(F, 0), Taken(F, 1), Taken(F, 2), Taken(F, 3), Taken(F, 4)}},
        // A device that starts late: nothing shows before its sound is heard.
        SoundCase{"lateDevice", {Frames(6), Taken(0), Taken(0), Taken(100), Taken(1000), Taken(160, 0), Taken(F, 1)}},
        // Much taken at once: the newest frame due, the ones before it never
        // shown; the last frame waits until its sound has left the buffer.
        SoundCase{"burst", {Frames(8), Taken(6 * F, 4), Taken(F, 5), Taken(10 * F, 6)}},
        // Paused, the device takes nothing and the picture holds.
        SoundCase{"pause", {Frames(6), Taken(3 * F, 1), Paused(1), Taken(3 * F, 1), Taken(3 * F, 1), Resumed(1),
                            Taken(F, 2)}},
        // A jump drops what was queued; the frame landed on shows at once, the
        // next ones when their sound is heard.
        SoundCase{"jump", {Frames(6), Taken(3 * F, 1), Jumped(1), Taken(5 * F, 1), Frames(4, 6), Taken(F, 6),
                           Taken(F, 7), Taken(F, 8)}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The status line ---------------------------------------------------------

// What the window shows, as 0x..RRGGBB pixels.
std::vector<uint32_t> Screen(const host::WindowFace& window, int& w, int& h) {
  SDL_Renderer* renderer = SDL_GetRenderer(window.Window());
  SDL_GetRendererOutputSize(renderer, &w, &h);
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4);
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

struct Region {
  int y0, y1;   // rows
};

bool Same(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w, Region r) {
  return std::equal(a.begin() + long(r.y0) * w, a.begin() + long(r.y1) * w, b.begin() + long(r.y0) * w);
}

TEST_F(Window, ILaysTheStatusLineOverThePictureOnScreenOnly) {
  ASSERT_TRUE(window.Renderer().ScalesOnTheCpu()) << "the dummy driver has no GPU";
  host::FrameInfo info;
  info.retrace = 4242;
  info.time = 10 * machine::UnitsPerSecond;
  info.step = 3;
  host::ViewerStatus status;
  status.shown = info;
  window.ShowStatus(status);
  window.Present(info, pixels.data(), dac);
  int w = 0, h = 0;
  const auto plain = Screen(window, w, h);
  const int k = host::StatusOverlay::Scale(w, h);
  const Region strip{h - 12 * k, h}, above{0, h - 12 * k};

  Press(SDLK_i);
  const auto over = Screen(window, w, h);
  EXPECT_TRUE(Same(plain, over, w, above)) << "the picture above the line is untouched";
  EXPECT_FALSE(Same(plain, over, w, strip)) << "the line is on screen";
  const int glyphRow = h - 10 * k;   // the top row of the glyphs' cells
  int ink = 0, band = 0;
  for (int x = 0; x < w; ++x) {
    const uint32_t p = over[size_t(glyphRow + 3 * k) * size_t(w) + size_t(x)];
    ink += p == 0xFFFFFF;
    band += p != 0xFFFFFF && p != plain[size_t(glyphRow + 3 * k) * size_t(w) + size_t(x)];
  }
  EXPECT_GT(ink, 20 * k) << "white glyphs";
  EXPECT_GT(band, w / 4) << "on a dark band";

  // The line follows the show: another time shows another line.
  info.time = 20 * machine::UnitsPerSecond;
  status.shown = info;
  window.ShowStatus(status);
  window.Present(info, pixels.data(), dac);
  const auto later = Screen(window, w, h);
  EXPECT_TRUE(Same(over, later, w, above));
  EXPECT_FALSE(Same(over, later, w, strip)) << "0:20.0 instead of 0:10.0";

  Press(SDLK_i);
  EXPECT_EQ(Screen(window, w, h), plain) << "and I again takes it away";
}

TEST_F(Window, SpaceAsksToPauseAndThePauseShowsTheBarAndTheLine) {
  host::ViewerStatus status;
  window.Present(status.shown, pixels.data(), dac);
  window.ShowStatus(status);
  Press(SDLK_i);
  int w = 0, h = 0;
  const auto playing = Screen(window, w, h);
  const host::Requests asked = Press(SDLK_SPACE);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].action, host::ViewerAction::TogglePause);
  EXPECT_EQ(Screen(window, w, h), playing) << "the window only asks; the core decides";
  status.paused = true;
  window.ShowStatus(status);
  Look();
  const auto paused = Screen(window, w, h);
  const host::ControlBarLayout bar = window.Renderer().BarLayout();
  const int line = bar.Top() - 12 * host::StatusOverlay::Scale(w, h);
  EXPECT_FALSE(Same(playing, paused, w, Region{bar.Top(), h})) << "the bar shows, the pointer never on the window";
  EXPECT_FALSE(Same(playing, paused, w, Region{line, bar.Top()})) << "the line sits on the bar";
  EXPECT_TRUE(Same(playing, paused, w, Region{0, line})) << "the picture above them is the frame";
}

// A pictures folder of the test's own, as the user's folders name it.
fs::path Made(const fs::path& folder) {
  fs::create_directories(folder);
  return folder;
}
struct PicturesFolder {
  testsupport::ScratchDir dir;
  fs::path path = Made(dir / "Pictures");
  testsupport::ScopedPath named{testsupport::PicturesIn(dir, path)};
};

// F12 writes the frame on screen into the pictures folder, a file of its
// own at each press, and says so over the picture for two seconds; the
// files hold the frame alone.
TEST_F(Window, F12SavesEachPressAsAFileOfItsOwnAndSaysSoForTwoSeconds) {
  const PicturesFolder folder;
  const fs::path& pictures = folder.path;
  host::FrameInfo info;
  info.retrace = 2202;
  window.Present(info, pixels.data(), dac);
  int w = 0, h = 0;
  const auto plain = Screen(window, w, h);
  Press(SDLK_F12);
  EXPECT_EQ(window.Note(), "saved daybreak-002202.png");
  const auto noted = Screen(window, w, h);
  const int k = window.Renderer().BarLayout().Scale();
  EXPECT_FALSE(Same(plain, noted, w, Region{0, 40 * k})) << "the note at the top";
  EXPECT_TRUE(Same(plain, noted, w, Region{40 * k, h})) << "and nowhere else";
  Press(SDLK_F12);
  EXPECT_EQ(window.Note(), "saved daybreak-002202-2.png");
  std::vector<uint8_t> rgb(host::FramePixels * 3);
  host::FrameToRgb24(pixels.data(), dac, rgb.data());
  for (const char* name : {"daybreak-002202.png", "daybreak-002202-2.png"})
    EXPECT_EQ(host::ReadPngRgb((pictures / name).string()).rgb, rgb) << name;
  EXPECT_EQ(std::distance(fs::directory_iterator(pictures), fs::directory_iterator()), 2);
  SDL_Delay(2100);
  Look();
  EXPECT_EQ(window.Note(), "");
  EXPECT_EQ(Screen(window, w, h), plain) << "the note is gone";
}

TEST_F(Window, AFolderThatTakesNoScreenshotSaysWhyOverThePicture) {
  const testsupport::ScratchDir dir;
  const testsupport::ScopedPath path(testsupport::PicturesIn(dir, "/sys"));
  ASSERT_LT(open("/sys/daybreak-probe.png", O_WRONLY | O_CREAT | O_EXCL, 0666), 0);
  const std::string reason = std::strerror(errno);
  window.Present(host::FrameInfo{}, pixels.data(), dac);
  int w = 0, h = 0;
  const auto plain = Screen(window, w, h);
  Press(SDLK_F12);
  EXPECT_EQ(window.Note(), "screenshot not saved: /sys: " + reason);
  EXPECT_FALSE(Same(plain, Screen(window, w, h), w, Region{0, 40})) << "said over the picture";
}

// S opens the list of steps over the picture; the arrows and the pointer
// choose, Enter or a click jumps, Esc or a click beside it closes it.
TEST_F(Window, TheListOfStepsOpensChoosesAndJumps) {
  host::ViewerStatus status;
  status.steps.assign(size_t(TimelineSteps()), -1);
  for (const int i : {0, 4, 15}) status.steps[size_t(i)] = machine::FromSeconds(10 * i + 1);
  status.shown.step = 4;
  window.ShowStatus(status);
  window.Present(status.shown, pixels.data(), dac);
  int w = 0, h = 0;
  const auto plain = Screen(window, w, h);
  EXPECT_TRUE(Press(SDLK_s).empty());
  ASSERT_TRUE(window.StepListOpen());
  const auto open = Screen(window, w, h);
  EXPECT_NE(open, plain);
  EXPECT_TRUE(Press(SDLK_DOWN).empty()) << "Down chooses, and leaves the sound level alone";
  EXPECT_NE(Screen(window, w, h), open) << "another row lit";
  host::Requests asked = Press(SDLK_RETURN);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].action, host::ViewerAction::Seek);
  EXPECT_EQ(asked[0].target.step, 15) << "the one after the step shown";
  EXPECT_FALSE(window.StepListOpen());
  EXPECT_EQ(Screen(window, w, h), plain);

  Press(SDLK_s);
  asked = Press(SDLK_ESCAPE);
  EXPECT_TRUE(asked.empty()) << "Esc closes the list and does not end the show";
  EXPECT_FALSE(window.StepListOpen());

  // The pointer: a click on the first row jumps there; a click on the
  // picture beside the list closes it and does not pause.
  Press(SDLK_s);
  const host::ControlBarLayout bar = window.Renderer().BarLayout();
  const SDL_Rect picture = window.Renderer().PictureRect();
  const host::StepListLayout list(picture.w, picture.h, bar.Scale(), bar.Height(), bar.Margin(), 3);
  int row = -1, y = list.Panel().y;
  while (row != 0) row = list.RowAt(list.Panel().x + 20, ++y);
  asked = Click(picture.x + list.Panel().x + 20, picture.y + y);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].target.step, 0);
  EXPECT_FALSE(window.StepListOpen());
  Press(SDLK_s);
  EXPECT_TRUE(Click(picture.x + 5, picture.y + 5).empty()) << "beside the list: no pause";
  EXPECT_FALSE(window.StepListOpen());
}

// R lays the song's rows of the frame on screen over the picture's top, on
// screen only: a screenshot holds the frame alone. While they show, the bar
// has a toggle for each channel, which asks the core to mute it; a channel
// muted shows dim in them.
TEST_F(Window, RLaysTheRowsOverThePictureOnScreenOnlyAndTheBarGainsTheChannelsToggles) {
  host::ViewerStatus status;
  status.shown.retrace = 3000;
  status.shown.order = 6;
  status.shown.row = 2;
  for (int i = 0; i < host::RowsNear::Count; ++i) {
    SongRow r;
    r.order = 6;
    r.row = unsigned(i);
    r.cells[0] = PatternCell{214, 25, 5, 0xA, 0x0F};
    status.shown.rows.rows[size_t(i)] = r;
  }
  window.ShowStatus(status);
  window.Present(status.shown, pixels.data(), dac);
  int w = 0, h = 0;
  const auto plain = Screen(window, w, h);
  const host::ControlBarLayout bar = window.Renderer().BarLayout();
  const int k = bar.Scale(), below = bar.Margin() + k * (4 + 10 * (1 + host::RowsNear::Count));

  EXPECT_TRUE(Press(SDLK_r).empty()) << "the window's own";
  const auto rows = Screen(window, w, h);
  EXPECT_FALSE(Same(plain, rows, w, Region{0, below})) << "the rows at the top";
  EXPECT_TRUE(Same(plain, rows, w, Region{below, h})) << "and nothing below them";
  ExpectScreenshotIs(3000, pixels);   // the frame alone

  // Paused, the bar shows, with the channels' toggles beside the sound.
  status.paused = true;
  window.ShowStatus(status);
  Look();
  host::BarView view;
  view.rows = true;
  const host::ControlBarLayout withToggles = window.Renderer().BarLayout(&view);
  const SDL_Rect picture = window.Renderer().PictureRect();
  const auto click = [&](const host::Box& b) {
    return Click(picture.x + b.x + b.w / 2, picture.y + withToggles.Top() + b.y + b.h / 2);
  };
  const host::Box toggle = withToggles.Button(host::Control::Channel2);
  ASSERT_GT(toggle.w, 0);
  host::Requests asked = click(toggle);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].action, host::ViewerAction::MuteChannel2);
  const auto before = Screen(window, w, h);
  status.channelsMuted = 0b0001;
  window.ShowStatus(status);
  Look();
  EXPECT_FALSE(Same(before, Screen(window, w, h), w, Region{0, below})) << "channel 1 dim in the rows";

  // R again: the rows go, and with them the toggles, a channel muted or not
  // but none here.
  status.channelsMuted = 0;
  window.ShowStatus(status);
  Press(SDLK_r);
  EXPECT_TRUE(Same(plain, Screen(window, w, h), w, Region{40 * k, below})) << "the rows are gone (the note stays)";
  for (const host::Request& r : click(toggle)) EXPECT_NE(r.action, host::ViewerAction::MuteChannel2);
}

// The pointer over the seek bar asks the core for the frame there; the
// frame the core gives shows over the hover label, in its frame, and never
// in a screenshot; off the seek bar it is gone.
TEST_F(Window, ShowsTheFrameUnderThePointerOverTheSeekBar) {
  ASSERT_TRUE(window.Renderer().ScalesOnTheCpu()) << "the dummy driver has no GPU";
  host::ViewerStatus status;
  status.length = machine::FromSeconds(80);
  status.shown.retrace = 100;
  status.shown.time = machine::RetraceEnd(100);
  window.ShowStatus(status);
  window.Present(status.shown, pixels.data(), dac);
  int w = 0, h = 0;
  Screen(window, w, h);
  const host::ControlBarLayout layout(w, h);
  const int x = w / 2, y = layout.Top() + layout.Height() - 5;
  const double place = layout.Place(x);
  const auto move = [&](int px, int py) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = px;
    e.motion.y = py;
    SDL_PushEvent(&e);
    return Look();
  };
  const host::Requests asked = move(x, y);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].action, host::ViewerAction::Preview);
  EXPECT_EQ(asked[0].target.time, host::SeekBarTime(place, *status.length));
  const auto bar = Screen(window, w, h);

  // The core's answer: a frame all of colour 7, pure red.
  std::vector<uint8_t> red(host::FramePixels, 7);
  machine::Palette redDac{};
  redDac[21] = 63;
  host::FrameInfo there;
  there.retrace = host::FirstFrameAtOrAfter(asked[0].target.time);
  window.ShowPreview(there, red.data(), redDac);
  Look();
  const auto shown = Screen(window, w, h);
  const host::Box box = host::PreviewPicture::Place(layout, place);
  EXPECT_EQ(box.w, w / 4 + 2 * layout.Scale());
  EXPECT_LT(box.y + box.h, layout.Top()) << "above the hover label";
  int red_ = 0, changed = 0, frame = 0;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const size_t i = size_t(py) * size_t(w) + size_t(px);
      const bool inside = px >= box.x && px < box.x + box.w && py >= box.y && py < box.y + box.h;
      changed += !inside && shown[i] != bar[i];
      if (inside) (shown[i] == 0xFF0000 ? red_ : frame) += 1;
    }
  EXPECT_EQ(changed, 0) << "nothing else changes";
  EXPECT_EQ(red_, (box.w - 2 * layout.Scale()) * (box.h - 2 * layout.Scale())) << "the frame given, all of it";
  EXPECT_EQ(frame, box.w * box.h - red_) << "in its frame";

  ExpectScreenshotIs(100, pixels);   // the frame on screen alone

  EXPECT_TRUE(move(x, layout.Top() - 100).empty()) << "off the seek bar nothing is asked for";
  const auto off = Screen(window, w, h);
  EXPECT_NE(off[size_t(box.y + box.h / 2) * size_t(w) + size_t(box.x + box.w / 2)], 0xFF0000u) << "and it is gone";
  window.ShowPreview(there, red.data(), redDac);
  Look();
  EXPECT_EQ(Screen(window, w, h), off) << "an answer that comes late shows nothing";
}

// SDL's keys by the key table's names, and what the window does with them:
// a key the table gives the core becomes a request, one it gives the window
// neither a request nor a keystroke, one bound to nothing a keystroke for
// the program (scan code and character).
TEST_F(Window, KeysGoThroughTheCoresTableByTheirNames) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    const char* name;
    std::optional<host::ViewerAction> asks;
    bool toProgram;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;   // the key's place, where it is not the US layout's
  };
  using A = host::ViewerAction;
  for (const Case c : {Case{SDLK_SPACE, 0, "Space", A::TogglePause, false},
                       Case{SDLK_p, KMOD_LSHIFT, "Shift+P", A::TogglePause, false},
                       Case{SDLK_LEFT, 0, "Left", A::Back, false}, Case{SDLK_PAGEDOWN, 0, "PageDown", A::NextStep, false},
                       Case{SDLK_PERIOD, 0, "Period", A::FrameForward, false},
                       Case{SDLK_COMMA, 0, "Comma", A::FrameBack, false}, Case{SDLK_ESCAPE, 0, "Escape", A::Quit, false},
                       Case{SDLK_i, 0, "I", std::nullopt, false}, Case{SDLK_F11, 0, "F11", std::nullopt, false},
                       Case{SDLK_TAB, 0, "Tab", std::nullopt, true}, Case{SDLK_RETURN, 0, "Enter", std::nullopt, true},
                       Case{SDLK_1, 0, "Digit1", A::MuteChannel1, false},
                       Case{SDLK_1, KMOD_RSHIFT, "Shift+Digit1", A::SoloChannel1, false},
                       Case{SDLK_0, 0, "Digit0", A::HearAllChannels, false},
                       // AZERTY's digit row: the key of 2 reads é unshifted.
                       Case{0xE9, 0, "Digit2", A::MuteChannel2, false, SDL_SCANCODE_2},
                       Case{SDLK_r, 0, "R", std::nullopt, false},
                       Case{SDLK_LEFTBRACKET, 0, "BracketLeft", A::Slower, false},
                       Case{SDLK_RIGHTBRACKET, 0, "BracketRight", A::Faster, false},
                       Case{SDLK_BACKSPACE, 0, "Backspace", A::NormalSpeed, false},
                       Case{SDLK_l, KMOD_LSHIFT, "Shift+L", A::LoopMark, false},
                       Case{SDLK_l, KMOD_LALT, "Alt+L", A::LoopStep, false},
                       Case{SDLK_x, 0, "X", std::nullopt, true}}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.sym;
    e.key.keysym.mod = c.mod;
    e.key.keysym.scancode = c.scancode != SDL_SCANCODE_UNKNOWN ? c.scancode : SDL_GetScancodeFromKey(c.sym);
    EXPECT_EQ(host::KeyNameOf(e.key.keysym), c.name);
    SDL_PushEvent(&e);
    host::Requests requests;
    std::vector<uint16_t> keys;
    window.Listen(requests, keys);
    ASSERT_EQ(requests.size(), c.asks ? 1u : 0u) << c.name;
    if (c.asks) {
      EXPECT_EQ(requests[0].action, *c.asks) << c.name;
    }
    const uint16_t program = uint16_t((e.key.keysym.scancode & 0xFF) << 8 | (c.sym < 128 ? c.sym : 0));
    EXPECT_EQ(keys, c.toProgram ? std::vector<uint16_t>{program} : std::vector<uint16_t>{}) << c.name;
  }
  SDL_Keysym unknown{};
  unknown.sym = SDLK_CAPSLOCK;
  EXPECT_EQ(host::KeyNameOf(unknown), "");
}

// The strip's blow-up suits the picture and the longest line always fits it.
TEST(StatusOverlay, GrowsWithThePictureAndFitsIt) {
  struct Case {
    int w, h, scale;
  };
  host::StatusOverlay overlay;
  overlay.SetText("ObjectOverPicture - 1:15.9 / 1:15.9 - 10:63 - paused");
  for (const Case c : {Case{320, 240, 1}, Case{640, 480, 1}, Case{960, 720, 2}, Case{1280, 960, 2},
                       Case{1440, 1080, 3}, Case{1920, 1440, 4}, Case{2880, 2160, 6}}) {
    EXPECT_EQ(host::StatusOverlay::Scale(c.w, c.h), c.scale) << c.w << "x" << c.h;
    const host::Box box = overlay.Place(c.w, c.h);
    EXPECT_LE(box.x + box.w, c.w) << c.w << "x" << c.h;
    EXPECT_EQ(box.y + box.h, c.h) << "at the bottom of " << c.w << "x" << c.h;
    if (c.w >= host::StatusOverlay::LongestStrip) {
      EXPECT_EQ(box.w, overlay.Strip().width * c.scale) << "uncut at " << c.w << "x" << c.h;
    }
  }
}

// Mesa's CPU rasterisers and their kin, and GPUs whose strings look alike.
TEST(RendererChoice, TellsRasterisersOnTheCpuFromGpus) {
  struct Case {
    const char* renderer;
    bool cpu;
  };
  for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                       Case{"Mesa X11 swrast", true}, Case{"Software Rasterizer", true},
                       Case{"D3D12 (Microsoft Basic Render Driver)", true}, Case{"GDI Generic", true},
                       Case{"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
                       Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                       Case{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false}, Case{"virgl (LLVMPIPE on host)", true},
                       Case{"", false}})
    EXPECT_EQ(host::IsSoftwareRasteriser(c.renderer), c.cpu) << c.renderer;
  EXPECT_FALSE(host::IsSoftwareRasteriser(nullptr));
}

}  // namespace
