// The window on the GPU path: OpenGL under Xvfb with Mesa, as a machine with
// a graphics card draws it (SDL_RENDER_DRIVER=opengl; left to itself the
// window takes the software renderer on such a display). With the status
// line and the control bar both over the picture for many frames, each shows
// and each one's texture is made again only when what it shows changes.
// Under the sanitizers (make sanitize) this is where a texture used after it
// was destroyed would show. Without OpenGL on the display the test says so
// and skips.
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/viewer_status.h"
#include "host/picture/frame.h"
#include "host/picture/status_overlay.h"
#include "host/window/control_bar.h"
#include "host/window/window_face.h"
#include "tests/support/display.h"
#include "tests/support/run.h"

namespace {

// The libraries loaded now, kept loaded to the end of the process. Mesa
// unloads its driver when the window closes, and the blocks its globals held
// would show as leaks from a module that is gone under the leak checker
// (make sanitize); kept, they are still held at the end, as they are in a
// window that stays open.
void KeepLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// An environment variable set for the test's time, and put back after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class GpuWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::FindOnPath("Xvfb").empty()) GTEST_SKIP() << "no Xvfb: the GPU path is not tried";
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb did not start";
    env_.emplace_back("DISPLAY", display_.Name());
    env_.emplace_back("SDL_VIDEODRIVER", "x11");
    env_.emplace_back("SDL_RENDER_DRIVER", "opengl");
    std::string error;
    if (!window_.emplace().Open("gpu", error)) GTEST_SKIP() << "no OpenGL window on Xvfb (" << error << "): skipped";
    KeepLoaded();
    if (window_->Renderer().ScalesOnTheCpu()) GTEST_SKIP() << "no OpenGL on Xvfb: SDL took its software renderer; skipped";
    for (size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = uint8_t(i / 320);
    for (size_t i = 0; i < dac_.size(); ++i) dac_[i] = uint8_t(i & 63);
  }
  void TearDown() override { window_.reset(); }

  // An event as the window system would send it, then a look at the events.
  void Send(SDL_Event e) {
    SDL_PushEvent(&e);
    host::Requests requests;
    std::vector<uint16_t> keys;
    window_->Listen(requests, keys);
  }
  void Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    Send(e);
  }
  // The pointer over the middle of the picture.
  void Move() {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->Window(), &w, &h);
    e.motion.x = w / 2 + (moves_++ % 2);
    e.motion.y = h / 2;
    Send(e);
  }
  // The next frame of the show at that time, the pointer moving over it or
  // not: its pixels differ from the frame before.
  void Frame(double seconds, bool move = true) {
    host::ViewerStatus status;
    status.shown.retrace = frames_++;
    status.shown.time = machine::FromSeconds(seconds);
    status.length = machine::FromSeconds(80);
    pixels_[0] = uint8_t(frames_);
    if (move) Move();
    window_->ShowStatus(status);
    window_->Present(status.shown, pixels_.data(), dac_);
  }
  // The bottom rows of the picture as the window shows them.
  std::vector<uint32_t> Bottom(int rows) {
    SDL_Renderer* renderer = window_->Renderer().Renderer();
    const SDL_Rect picture = window_->Renderer().PictureRect();
    const SDL_Rect area{picture.x, picture.y + picture.h - rows, picture.w, rows};
    std::vector<uint32_t> out(size_t(area.w) * size_t(rows));
    SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_ARGB8888, out.data(), area.w * 4);
    for (uint32_t& p : out) p &= 0xFFFFFF;
    return out;
  }

  testsupport::Display display_;
  std::deque<ScopedEnv> env_;
  std::optional<host::WindowFace> window_;
  std::vector<uint8_t> pixels_ = std::vector<uint8_t>(host::FramePixels);
  machine::Palette dac_{};
  uint64_t frames_ = 0;
  int moves_ = 0;
};

TEST_F(GpuWindow, TheStatusLineAndTheBarShowOverManyFramesAndAreMadeAgainOnlyWhenTheyChange) {
  Frame(10, false);
  const SDL_Rect picture = window_->Renderer().PictureRect();
  // The bar, and the status line on it.
  const int barRows = host::ControlBarLayout(picture.w, picture.h).Height() +
                      12 * host::StatusOverlay::Scale(picture.w, picture.h);
  const std::vector<uint32_t> plain = Bottom(barRows);
  Frame(10);
  const std::vector<uint32_t> bar = Bottom(barRows);
  EXPECT_NE(bar, plain) << "the pointer moved: the bar is over the picture";
  Key(SDLK_i);
  Frame(10);
  const std::vector<uint32_t> both = Bottom(barRows);
  EXPECT_NE(both, bar) << "the status line lies on the bar";

  // The same texts over frames that differ: nothing over the picture is made again.
  const uint64_t made = window_->Renderer().OverlayUploads();
  EXPECT_GE(made, 2u) << "the bar and the line were made";
  for (int i = 0; i < 20; ++i) Frame(10);
  EXPECT_EQ(window_->Renderer().OverlayUploads(), made) << "0:10.0 all along";
  EXPECT_EQ(Bottom(barRows), both);

  // Another tenth of a second: both texts change, and each is made once.
  for (int i = 0; i < 20; ++i) Frame(10.1);
  EXPECT_EQ(window_->Renderer().OverlayUploads(), made + 2);
  const std::vector<uint32_t> later = Bottom(barRows);
  EXPECT_NE(later, both) << "0:10.1 on both";

  Key(SDLK_i);
  Frame(10.1);
  const std::vector<uint32_t> barAlone = Bottom(barRows);
  EXPECT_NE(barAlone, later) << "the line is gone";
  EXPECT_NE(barAlone, plain) << "the bar is there";
}

}  // namespace
