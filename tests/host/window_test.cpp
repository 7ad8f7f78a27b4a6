// The window host on SDL's dummy video driver: a frame already on screen is
// not drawn again, unless the window was uncovered or resized meanwhile.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/window/window_host.h"

namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(window.Open("test", error)) << error;
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 320);
    for (size_t i = 0; i < dac.size(); ++i) dac[i] = uint8_t(i & 63);
  }
  // A window event as the window system would send it, then a look at the events.
  void Send(uint8_t windowEvent) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
    std::vector<uint16_t> keys;
    window.Poll(keys);
  }
  host::WindowHost window{nullptr, false};
  std::vector<uint8_t> pixels = std::vector<uint8_t>(host::FramePixels);
  machine::Palette dac{};
};

TEST_F(Window, AFrameOnScreenIsNotDrawnAgain) {
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Draws(), 1u);
  window.Present(pixels.data(), dac);
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Draws(), 1u) << "the same frame";
  pixels[host::FramePixels - 1] ^= 1;
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Draws(), 2u) << "one pixel changed";
  dac[767] ^= 1;
  window.Present(pixels.data(), dac);
  EXPECT_EQ(window.Draws(), 3u) << "one DAC component changed";
}

TEST_F(Window, UncoveringOrResizingDrawsTheFrameAgain) {
  window.Present(pixels.data(), dac);
  for (uint8_t e : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESIZED}) {
    const uint64_t before = window.Draws();
    Send(e);
    EXPECT_EQ(window.Draws(), before + 1) << "window event " << int(e);
    window.Present(pixels.data(), dac);
    EXPECT_EQ(window.Draws(), before + 1) << "and then not again, window event " << int(e);
  }
  const uint64_t before = window.Draws();
  Send(SDL_WINDOWEVENT_MOVED);
  EXPECT_EQ(window.Draws(), before) << "a move leaves the picture as it is";
}

}  // namespace
