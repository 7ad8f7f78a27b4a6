#include "host/window/window_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "host/messages.h"
#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "host/sdl/audio_device.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/sdl_library.h"
#include "host/signals.h"
#include "host/window/renderer_choice.h"
#include "machine/host.h"

namespace host {

namespace {

// How far the emulation runs ahead of the sound device; with the device's own
// buffer (512 frames) the sound is under 50 ms behind. The frames wait in the
// play clock's queue so that each is shown when its sound is heard.
constexpr double AudioLead = 0.035;

double Wall() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint16_t KeyCode(const SDL_Keysym& k) {
  const uint8_t ascii = k.sym > 0 && k.sym < 128 ? uint8_t(k.sym) : 0;
  return uint16_t(uint16_t(k.scancode & 0xFF) << 8 | ascii);
}

// The keys the viewer core takes.
std::optional<ViewerAction> ActionOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_SPACE: case SDLK_p: return ViewerAction::TogglePause;
    case SDLK_LEFT: return ViewerAction::Back;
    case SDLK_RIGHT: return ViewerAction::Forward;
    case SDLK_PAGEUP: return ViewerAction::PreviousStep;
    case SDLK_PAGEDOWN: return ViewerAction::NextStep;
    case SDLK_HOME: return ViewerAction::StartOver;
    case SDLK_l: return ViewerAction::ToggleLoop;
    case SDLK_PERIOD: return ViewerAction::FrameForward;
    case SDLK_COMMA: return ViewerAction::FrameBack;
    case SDLK_m: return ViewerAction::ToggleMute;
    case SDLK_UP: return ViewerAction::Louder;
    case SDLK_DOWN: return ViewerAction::Softer;
    case SDLK_ESCAPE: return ViewerAction::Quit;
    default: return std::nullopt;
  }
}

// Window events after which the picture must be drawn again.
bool Damages(const SDL_Event& e) {
  if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
  if (e.type != SDL_WINDOWEVENT) return false;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN: case SDL_WINDOWEVENT_EXPOSED: case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: case SDL_WINDOWEVENT_MAXIMIZED: case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

}  // namespace

WindowHost::WindowHost(bool sound, std::unique_ptr<SoundDevice> device)
    : wantSound_(sound), audio_(device ? std::move(device) : std::make_unique<AudioDevice>()) {}

WindowHost::~WindowHost() {
  audio_->Close();
  if (!sdl_) return;
  if (barTexture_) sdl_->DestroyTexture(barTexture_);
  if (strip_) sdl_->DestroyTexture(strip_);
  if (output_) sdl_->DestroyTexture(output_);
  if (scaled_) sdl_->DestroyTexture(scaled_);
  if (frame_) sdl_->DestroyTexture(frame_);
  if (renderer_) sdl_->DestroyRenderer(renderer_);
  if (window_) sdl_->DestroyWindow(window_);
  sdl_->Quit();
}

bool WindowHost::Open(const std::string& title, std::string& error) {
  sdl_ = LoadSdl(error);
  if (!sdl_) return false;
  // SDL's software renderer would otherwise hand each finished picture to an
  // OpenGL texture, which on a machine without a GPU costs more than the
  // drawing itself; the environment variable still decides if it is set.
  sdl_->SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  int failed;
  {
    QuietStderr quiet;   // the Wayland probe's own line when there is no compositor
    failed = sdl_->Init(SDL_INIT_VIDEO);
  }
  if (failed != 0) {
    error = sdl_->GetError();
    return false;
  }
  // With no display, SDL falls back to drivers that show nothing; the show
  // would play unseen. Only a user who names one of them gets it.
  const char* current = sdl_->GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && std::strstr(asked, driver.c_str()))) {
    error = "none found";
    return false;
  }
  window_ = sdl_->CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_ || !CreateRenderer(error)) return false;
  if (!software_) {
    frame_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, FrameWidth,
                                 FrameHeight);
    if (!frame_) {
      error = sdl_->GetError();
      return false;
    }
    sdl_->SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    argb_.resize(FramePixels);
    ChooseVsync();
  }
  sdl_->SetWindowMinimumSize(window_, FrameWidth, FrameHeight * 6 / 5);
  sdl_->ShowCursor(SDL_DISABLE);   // until the pointer moves over the picture
  if (wantSound_) {
    std::string why;
    if (!audio_->Open(why)) Complain("no sound device (%s); the show runs silently", why.c_str());
  }
  return true;
}

// SDL's first choice, unless it draws through OpenGL on the CPU: then its
// software renderer, which gives the same picture for a fraction of the
// work. A renderer named in SDL_RENDER_DRIVER is taken as it is.
bool WindowHost::CreateRenderer(std::string& error) {
  const bool chosen = std::getenv("SDL_RENDER_DRIVER");
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  const bool cpuOnly = !chosen && sdl_->GetWindowWMInfo(window_, &wm) && wm.subsystem == SDL_SYSWM_X11 &&
                       XServerRendersOnCpu(wm.info.x11.display);
  renderer_ = sdl_->CreateRenderer(window_, -1, cpuOnly ? SDL_RENDERER_SOFTWARE : 0);
  if (renderer_ && !chosen && !cpuOnly && sdl_->GL_GetCurrentContext()) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(sdl_->GL_GetProcAddress("glGetString"));
    if (getString && IsSoftwareRasteriser(reinterpret_cast<const char*>(getString(GlRenderer)))) {
      sdl_->DestroyRenderer(renderer_);
      renderer_ = sdl_->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  SDL_RendererInfo info{};
  if (!renderer_ || sdl_->GetRendererInfo(renderer_, &info) != 0) {
    error = sdl_->GetError();
    return false;
  }
  software_ = info.flags & SDL_RENDERER_SOFTWARE;
  return true;
}

// Vertical sync where the display has it. SDL imitates it by sleeping where
// OpenGL has none, which prevents no tearing: that is turned off again.
void WindowHost::ChooseVsync() {
  if (sdl_->RenderSetVSync(renderer_, 1) != 0) return;
  if (sdl_->GL_GetCurrentContext() && sdl_->GL_GetSwapInterval() == 0) {
    sdl_->RenderSetVSync(renderer_, 0);
    return;
  }
  refresh_ = DisplayRefresh();
}

// The refresh period of the window's display; 60 Hz where it is not known.
double WindowHost::DisplayRefresh() const {
  SDL_DisplayMode mode{};
  const int display = sdl_->GetWindowDisplayIndex(window_);
  const bool known = display >= 0 && sdl_->GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  return 1.0 / (known ? mode.refresh_rate : 60);
}

void WindowHost::Present(const uint8_t* pixels, const machine::Palette& dac) {
  const bool same = !shown_.empty() && dac == shownDac_ && std::memcmp(pixels, shown_.data(), FramePixels) == 0;
  if (same && !damaged_) return;
  shown_.assign(pixels, pixels + FramePixels);
  shownDac_ = dac;
  Draw();
}

// 320x200 shown at 4:3, as large as fits, centred.
SDL_Rect WindowHost::PictureRect() const {
  int outW = 0, outH = 0;
  sdl_->GetRendererOutputSize(renderer_, &outW, &outH);
  int w = outW, h = outW * 3 / 4;
  if (h > outH) h = outH, w = outH * 4 / 3;
  return SDL_Rect{(outW - w) / 2, (outH - h) / 2, std::max(w, 1), std::max(h, 1)};
}

void WindowHost::Draw() {
  damaged_ = false;
  ++draws_;
  int outW = 0, outH = 0;
  sdl_->GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect dest = PictureRect();
  barOnScreen_ = BarShown();
  sdl_->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (software_) {
    DrawOnCpu(dest, dest.w < outW || dest.h < outH);
  } else {
    DrawOnGpu(dest);
    const ControlBarLayout layout(dest.w, dest.h);
    if (barOnScreen_) DrawBarOnGpu(dest, layout);
    if (overlayOn_) DrawOverlayOnGpu(dest, barOnScreen_ ? layout.Height() : 0);
  }
  if (Vsync())
    PresentSynced();
  else
    sdl_->RenderPresent(renderer_);
}

// The sound is one refresh further ahead than without vertical sync; a
// present that waits two refreshes or more eats into its lead, so such a
// display (some stall while the window is hidden) goes without from then on.
void WindowHost::PresentSynced() {
  const double before = WallSeconds();
  sdl_->RenderPresent(renderer_);
  const double after = WallSeconds();
  refreshSeen_ = after;
  if (after - before > 2 * refresh_) {
    sdl_->RenderSetVSync(renderer_, 0);
    refresh_ = 0;
    refreshSeen_.reset();
  }
}

// One pass into a texture of the output size, copied as it is: in the
// window's own format where the scaler writes that, so the copy is plain.
void WindowHost::DrawOnCpu(const SDL_Rect& dest, bool bars) {
  if (!output_ || scaler_.Width() != dest.w || scaler_.Height() != dest.h) {
    if (output_) sdl_->DestroyTexture(output_);
    const uint32_t window = sdl_->GetWindowPixelFormat(window_);
    const uint32_t format = window == SDL_PIXELFORMAT_RGB888 ? window : uint32_t(SDL_PIXELFORMAT_ARGB8888);
    output_ = sdl_->CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
    if (!output_) return;
    sdl_->SetTextureBlendMode(output_, SDL_BLENDMODE_NONE);
    scaler_.Resize(dest.w, dest.h);
  }
  void* texels = nullptr;
  int pitch = 0;
  if (sdl_->LockTexture(output_, nullptr, &texels, &pitch) != 0) return;
  uint32_t* out = static_cast<uint32_t*>(texels);
  scaler_.Scale(shown_.data(), shownDac_, out, pitch / 4);
  int barHeight = 0;
  if (barOnScreen_) {
    const ControlBarLayout layout(dest.w, dest.h);
    DrawControlBar(layout, viewer_, bar_.Hover(), barArgb_);
    BlendControlBar(barArgb_, layout, out, pitch / 4);
    barHeight = layout.Height();
  }
  // The status line sits on the bar when both show.
  if (overlayOn_) overlay_.BlendInto(out, pitch / 4, dest.w, dest.h - barHeight);
  sdl_->UnlockTexture(output_);
  if (bars) sdl_->RenderClear(renderer_);   // black beside the picture
  sdl_->RenderCopy(renderer_, output_, nullptr, &dest);
}

// Sharp scaling on the GPU: whole-pixel blow-up first, then a smooth step
// down to the exact size.
void WindowHost::DrawOnGpu(const SDL_Rect& dest) {
  FrameToArgb32(shown_.data(), shownDac_, argb_.data());
  sdl_->UpdateTexture(frame_, nullptr, argb_.data(), FrameWidth * 4);
  const int kx = SharpFactor(dest.w, FrameWidth), ky = SharpFactor(dest.h, FrameHeight);
  if (!scaled_ || scaledW_ != kx * FrameWidth || scaledH_ != ky * FrameHeight) {
    if (scaled_) sdl_->DestroyTexture(scaled_);
    scaledW_ = kx * FrameWidth;
    scaledH_ = ky * FrameHeight;
    scaled_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, scaledW_, scaledH_);
    if (scaled_) sdl_->SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  }
  if (scaled_ && sdl_->SetRenderTarget(renderer_, scaled_) == 0) {
    sdl_->RenderCopy(renderer_, frame_, nullptr, nullptr);
    sdl_->SetRenderTarget(renderer_, nullptr);
    sdl_->RenderClear(renderer_);
    sdl_->RenderCopy(renderer_, scaled_, nullptr, &dest);
  } else {
    sdl_->RenderClear(renderer_);
    sdl_->RenderCopy(renderer_, frame_, nullptr, &dest);
  }
}

// The GPU path's control bar: a texture of its size over the picture.
void WindowHost::DrawBarOnGpu(const SDL_Rect& dest, const ControlBarLayout& layout) {
  DrawControlBar(layout, viewer_, bar_.Hover(), barArgb_);
  int w = 0, h = 0;
  if (barTexture_) sdl_->QueryTexture(barTexture_, nullptr, nullptr, &w, &h);
  if (!barTexture_ || w != layout.Width() || h != layout.Height()) {
    if (barTexture_) sdl_->DestroyTexture(barTexture_);
    barTexture_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, layout.Width(),
                                      layout.Height());
    if (!barTexture_) return;
    sdl_->SetTextureBlendMode(barTexture_, SDL_BLENDMODE_BLEND);
  }
  sdl_->UpdateTexture(barTexture_, nullptr, barArgb_.data(), layout.Width() * 4);
  const SDL_Rect to{dest.x, dest.y + layout.Top(), layout.Width(), layout.Height()};
  sdl_->RenderCopy(renderer_, barTexture_, nullptr, &to);
}

// The GPU path's status line: a small texture of the strip, blown up over
// the picture with nearest neighbour; on the bar when both show.
void WindowHost::DrawOverlayOnGpu(const SDL_Rect& dest, int barHeight) {
  const TextStrip& strip = overlay_.Strip();
  if (stripStale_ || !strip_) {
    if (barTexture_) sdl_->DestroyTexture(barTexture_);
  if (strip_) sdl_->DestroyTexture(strip_);
    strip_ = sdl_->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, strip.width, strip.height);
    if (!strip_) return;
    sdl_->SetTextureBlendMode(strip_, SDL_BLENDMODE_BLEND);
    sdl_->SetTextureScaleMode(strip_, SDL_ScaleModeNearest);
    sdl_->UpdateTexture(strip_, nullptr, strip.argb.data(), strip.width * 4);
    stripStale_ = false;
  }
  const int k = StatusOverlay::Scale(dest.w, dest.h);
  const Box box = overlay_.Place(dest.w, dest.h - barHeight);
  const SDL_Rect from{0, 0, (box.w + k - 1) / k, (box.h + k - 1) / k};
  const SDL_Rect to{dest.x + box.x, dest.y + box.y, from.w * k, from.h * k};
  sdl_->RenderCopy(renderer_, strip_, &from, &to);
}

std::optional<uint64_t> WindowHost::OnScreen() const {
  if (shown_.empty()) return std::nullopt;
  return shownInfo_.retrace;
}

void WindowHost::Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  shownInfo_ = info;
  Present(pixels, dac);
}

// At the level the user asked for: after the mix, so that a WAV or a capture
// of the same run never changes.
void WindowHost::Sound(const int16_t* samples, size_t frames) {
  if (!audio_->IsOpen()) return;
  const int level = viewer_.muted ? 0 : viewer_.volume;
  if (level < 100) {
    levelled_.resize(2 * frames);
    for (size_t i = 0; i < 2 * frames; ++i) levelled_[i] = int16_t(samples[i] * level / 100);
    samples = levelled_.data();
  }
  audio_->Queue(samples, frames);
  audioActive_ = true;
}

std::optional<double> WindowHost::SoundPlayed() const {
  if (!audioActive_) return std::nullopt;
  return double(audio_->ConsumedFrames()) / machine::AudioRate;
}

double WindowHost::SoundLatency() const { return audio_->BufferSeconds(); }

void WindowHost::DropSound() { audio_->Clear(); }

void WindowHost::PauseSound(bool paused) { audio_->Pause(paused); }

// A present with vertical sync may wait for a refresh: the sound is that
// much further ahead, so that it never runs dry meanwhile.
double WindowHost::Lead() const { return audioActive_ ? AudioLead + refresh_ : 0.0; }

double WindowHost::WallSeconds() const { return Wall(); }

// On the wall clock the wait is known: sleep through it (in pieces short
// enough for the keys). The sound device's clock moves in its own steps.
void WindowHost::Nap(double seconds) {
  sdl_->Delay(audioActive_ ? 1 : uint32_t(std::clamp(seconds * 1000, 1.0, 10.0)));
}

// The overlay follows every frame shown; the title a few times a second at
// most, as a title change costs the window system.
void WindowHost::Show(const ViewerStatus& status) {
  const bool now = status.paused != viewer_.paused;
  viewer_ = status;
  status_ = StatusText(status);
  if (overlayOn_ && overlay_.SetText(status_)) damaged_ = stripStale_ = true;
  if (barOnScreen_) damaged_ = true;
  WriteTitle(now);
}

// A change held back is written by a later call, such as those made while
// the show is paused.
void WindowHost::WriteTitle(bool now) {
  if (status_.empty() || (!now && titleAt_ >= 0 && WallSeconds() - titleAt_ < 0.25)) return;
  const std::string title = "Daybreak - " + status_;
  if (title == title_) return;
  title_ = title;
  titleAt_ = WallSeconds();
  sdl_->SetWindowTitle(window_, title_.c_str());
}

void WindowHost::Screenshot() {
  if (shown_.empty()) return;
  const std::string name = ScreenshotFileName(shownInfo_.retrace);
  std::vector<uint8_t> rgb(FramePixels * 3);
  FrameToRgb24(shown_.data(), shownDac_, rgb.data());
  try {
    WritePngRgb(name, FrameWidth, FrameHeight, rgb.data());
    Complain("screenshot %s", name.c_str());
  } catch (const std::runtime_error& e) {
    Complain("%s", e.what());
  }
}

// The window's own keys and the viewer's; false for any other, which goes to
// the program.
bool WindowHost::ViewerKey(const SDL_Keysym& k, bool repeat, Requests& requests) {
  switch (k.sym) {
    case SDLK_F11:
      if (!repeat) ToggleFullscreen();
      return true;
    case SDLK_RETURN:
      if (!(k.mod & KMOD_ALT)) return false;
      if (!repeat) ToggleFullscreen();
      return true;
    case SDLK_F12:
      if (!repeat) Screenshot();
      return true;
    case SDLK_TAB:
      if (repeat) return true;
      overlayOn_ = !overlayOn_;
      damaged_ = true;
      if (overlayOn_ && overlay_.SetText(status_)) stripStale_ = true;
      return true;
    default:
      break;
  }
  const std::optional<ViewerAction> action = ActionOf(k.sym);
  if (!action) return false;
  requests.push_back(Asked(*action, shownInfo_, repeat));
  return true;
}

void WindowHost::Listen(Requests& requests, std::vector<uint16_t>& keys) {
  SDL_Event e;
  while (sdl_->PollEvent(&e)) {
    if (e.type == SDL_QUIT) requests.push_back(Asked(ViewerAction::Quit, shownInfo_));
    if (Damages(e)) damaged_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED && Vsync()) {
      refresh_ = DisplayRefresh();
      refreshSeen_.reset();
    }
    if (e.type == SDL_KEYDOWN && !ViewerKey(e.key.keysym, e.key.repeat, requests))
      keys.push_back(KeyCode(e.key.keysym));
    Pointer(e, requests);
  }
  // The bar comes and goes with the pointer, and the cursor with it.
  if (BarShown() != barOnScreen_) {
    damaged_ = true;
    sdl_->ShowCursor(BarShown() ? SDL_ENABLE : SDL_DISABLE);
  }
  if (damaged_ && !shown_.empty()) Draw();
  WriteTitle(false);
  if (Interrupted()) requests.push_back(Asked(ViewerAction::Quit, shownInfo_));
}

bool WindowHost::BarShown() const { return bar_.Shown(Wall(), viewer_.paused); }

// The pointer goes to the core's control bar, which says what a click or a
// drag asks for; a double click on the picture (whose two clicks pause and
// resume) or a click on the button toggles full screen, and the wheel moves
// 5 s.
void WindowHost::Pointer(const SDL_Event& e, Requests& requests) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) {
    bar_.Left();
    return;
  }
  int x = 0, y = 0;
  if (e.type == SDL_MOUSEMOTION) x = e.motion.x, y = e.motion.y;
  else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) x = e.button.x, y = e.button.y;
  else if (e.type != SDL_MOUSEWHEEL) return;
  if (e.type == SDL_MOUSEWHEEL) {
    if (e.wheel.y != 0) requests.push_back(Asked(e.wheel.y > 0 ? ViewerAction::Forward : ViewerAction::Back, shownInfo_));
    return;
  }
  // From window coordinates to the renderer's pixels, relative to the picture.
  int winW = 1, winH = 1, outW = 1, outH = 1;
  sdl_->GetWindowSize(window_, &winW, &winH);
  sdl_->GetRendererOutputSize(renderer_, &outW, &outH);
  const SDL_Rect picture = PictureRect();
  const int px = x * outW / std::max(winW, 1) - picture.x, py = y * outH / std::max(winH, 1) - picture.y;
  const ControlBarLayout layout(picture.w, picture.h);
  const bool onPicture = px >= 0 && py >= 0 && px < picture.w && py < picture.h;
  PointerAt at{std::nullopt, layout.Place(px)};
  if (onPicture) at.under = layout.At(px, py);
  if (e.type == SDL_MOUSEMOTION) {
    bar_.PointerMoved(Wall(), at, viewer_, requests);
    if (barOnScreen_) damaged_ = true;
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return;
  if (e.type == SDL_MOUSEBUTTONUP) {
    bar_.PointerReleased(false);
    return;
  }
  bar_.PointerPressed(Wall(), at, false, viewer_, requests);
  if (at.under == Control::Fullscreen || (at.under == Control::Picture && e.button.clicks == 2)) ToggleFullscreen();
}

void WindowHost::ToggleFullscreen() {
  const bool full = sdl_->GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl_->SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowHost::Finish() { audio_->Drain(0.5); }

}  // namespace host
