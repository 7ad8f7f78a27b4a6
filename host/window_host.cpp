#include "host/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/frame.h"
#include "host/messages.h"
#include "host/quiet_stderr.h"
#include "host/signals.h"

namespace host {

namespace {

// How far the emulation runs ahead of the sound device; with the device's own
// buffer (512 frames) the sound is under 50 ms behind. The frames wait in a
// short queue so that each is shown when its sound is heard.
constexpr double AudioLead = 0.035;
// Behind the wall clock by more than this (a stall), the clock is re-anchored
// instead of racing to catch up.
constexpr double MaxLag = 0.25;

double WallSeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

uint16_t KeyCode(const SDL_Keysym& k) {
  const uint8_t ascii = k.sym > 0 && k.sym < 128 ? uint8_t(k.sym) : 0;
  return uint16_t(uint16_t(k.scancode & 0xFF) << 8 | ascii);
}

}  // namespace

WindowHost::WindowHost(WavWriter* wav, bool sound) : wav_(wav), wantSound_(sound), argb_(FramePixels) {}

WindowHost::~WindowHost() {
  audio_.Close();
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool WindowHost::Open(const std::string& title, std::string& error) {
  int failed;
  {
    QuietStderr quiet;   // the Wayland probe's own line when there is no compositor
    failed = SDL_Init(SDL_INIT_VIDEO);
  }
  if (failed != 0) {
    error = SDL_GetError();
    return false;
  }
  // With no display, SDL falls back to drivers that show nothing; the show
  // would play unseen. Only a user who names one of them gets it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && std::strstr(asked, driver.c_str()))) {
    error = "none found";
    return false;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_)
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, FrameWidth,
                               FrameHeight);
  if (!frame_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  SDL_SetWindowMinimumSize(window_, FrameWidth, FrameHeight * 6 / 5);
  SDL_ShowCursor(SDL_DISABLE);
  if (wantSound_) {
    std::string why;
    if (!audio_.Open(why)) Complain("no sound device (%s); the show runs silently", why.c_str());
  }
  return true;
}

void WindowHost::Present(const uint8_t* pixels, const machine::Palette& dac) {
  FrameToArgb32(pixels, dac, argb_.data());
  SDL_UpdateTexture(frame_, nullptr, argb_.data(), FrameWidth * 4);

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  // 320x200 shown at 4:3, as large as fits, centred.
  int w = outW, h = outW * 3 / 4;
  if (h > outH) h = outH, w = outH * 4 / 3;
  const SDL_Rect dest{(outW - w) / 2, (outH - h) / 2, w, h};

  // Sharp scaling: whole-pixel blow-up first, then a smooth step down to the
  // exact size, so pixels stay crisp without uneven widths.
  const int kx = std::clamp((w + FrameWidth - 1) / FrameWidth, 1, 12);
  const int ky = std::clamp((h + FrameHeight - 1) / FrameHeight, 1, 12);
  if (!scaled_ || scaledW_ != kx * FrameWidth || scaledH_ != ky * FrameHeight) {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaledW_ = kx * FrameWidth;
    scaledH_ = ky * FrameHeight;
    scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scaledW_, scaledH_);
    if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (scaled_ && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, scaled_, nullptr, &dest);
  } else {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, &dest);
  }
  SDL_RenderPresent(renderer_);
}

void WindowHost::ShowFrame(uint64_t, machine::Time t, const uint8_t* pixels, const machine::Palette& dac) {
  if (!audioActive_) {
    Present(pixels, dac);
    return;
  }
  pending_.push_back(PendingFrame{t, std::vector<uint8_t>(pixels, pixels + FramePixels), dac});
  PresentDue();
}

void WindowHost::QueueAudio(const int16_t* samples, size_t frames) {
  if (wav_) wav_->Write(samples, frames);
  if (!audio_.IsOpen()) return;
  audio_.Queue(samples, frames);
  audioActive_ = true;
}

double WindowHost::MasterSeconds() const {
  if (audioActive_) return double(audio_.ConsumedFrames()) / machine::AudioRate;
  return WallSeconds() - wallStart_;
}

void WindowHost::PresentDue() {
  // A frame is due when the sound of its moment leaves the device buffer.
  const double heard = MasterSeconds() - audio_.BufferSeconds();
  while (!pending_.empty() && machine::ToSeconds(pending_.front().t) <= heard) {
    Present(pending_.front().pixels.data(), pending_.front().dac);
    pending_.pop_front();
  }
}

void WindowHost::WaitUntil(machine::Time t) {
  const double target = machine::ToSeconds(t) - (audioActive_ ? AudioLead : 0.0);
  if (!audioActive_) {
    if (wallStart_ < 0 || WallSeconds() - wallStart_ - target > MaxLag) wallStart_ = WallSeconds() - target;
  }
  while (!quit_ && MasterSeconds() < target) {
    PumpEvents();
    PresentDue();
    SDL_Delay(1);
  }
  PumpEvents();
}

void WindowHost::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    if (e.type != SDL_KEYDOWN) continue;
    const SDL_Keysym& k = e.key.keysym;
    if (k.sym == SDLK_ESCAPE) {
      quit_ = true;
    } else if (k.sym == SDLK_F11 || (k.sym == SDLK_RETURN && (k.mod & KMOD_ALT))) {
      if (!e.key.repeat) ToggleFullscreen();
    } else {
      keys_.push_back(KeyCode(k));
    }
  }
  if (Interrupted()) quit_ = true;
}

bool WindowHost::Poll(std::vector<uint16_t>& keys) {
  PumpEvents();
  keys.insert(keys.end(), keys_.begin(), keys_.end());
  keys_.clear();
  return !quit_;
}

void WindowHost::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowHost::Finish() {
  if (quit_) {
    audio_.Close();
    return;
  }
  while (!pending_.empty() && audio_.QueuedFrames() > 0) {
    PresentDue();
    SDL_Delay(1);
  }
  while (!pending_.empty()) {
    Present(pending_.front().pixels.data(), pending_.front().dac);
    pending_.pop_front();
  }
  audio_.Drain(0.5);
}

}  // namespace host
