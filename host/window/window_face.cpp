#include "host/window/window_face.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <variant>

#include "host/messages.h"
#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/sdl_library.h"
#include "host/signals.h"
#include "host/wall_clock.h"
#include "host/window/key_names.h"

namespace host {

namespace {

// What the program reads of a key it is given: scan code and character.
uint16_t KeyCode(const SDL_Keysym& k) {
  const uint8_t ascii = k.sym > 0 && k.sym < 128 ? uint8_t(k.sym) : 0;
  return uint16_t(uint16_t(k.scancode & 0xFF) << 8 | ascii);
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

WindowFace::~WindowFace() {
  renderer_.reset();
  if (!sdl_) return;
  if (window_) sdl_->DestroyWindow(window_);
  sdl_->Quit();
}

bool WindowFace::Open(const std::string& title, std::string& error) {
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
  if (!window_) {
    error = sdl_->GetError();
    return false;
  }
  renderer_ = std::make_unique<WindowRenderer>(*sdl_, window_);
  if (!renderer_->Create(error)) return false;
  sdl_->SetWindowMinimumSize(window_, FrameWidth, FrameHeight * 6 / 5);
  sdl_->ShowCursor(SDL_DISABLE);   // until the pointer moves over the picture
  return true;
}

void WindowFace::Present(const uint8_t* pixels, const machine::Palette& dac) {
  const bool same = !shown_.empty() && dac == shownDac_ && std::memcmp(pixels, shown_.data(), FramePixels) == 0;
  if (same && !damaged_) return;
  shown_.assign(pixels, pixels + FramePixels);
  shownDac_ = dac;
  Draw();
}

void WindowFace::Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  shownInfo_ = info;
  Present(pixels, dac);
}

// The picture with what lies over it now.
void WindowFace::Draw() {
  damaged_ = false;
  barOnScreen_.reset();
  if (BarShown()) barOnScreen_ = BarNow();
  if (rowsOn_) SetRows();
  renderer_->Draw(shown_.data(), shownDac_,
                  Overlays{overlayOn_ ? &overlay_ : nullptr, barOnScreen_ ? &*barOnScreen_ : nullptr,
                           rowsOn_ ? &rows_ : nullptr});
}

// What the bar shows now: the status, and whether the rows show.
BarView WindowFace::BarNow() const {
  BarView view = bar_.View(viewer_);
  view.rows = rowsOn_;
  return view;
}

// The rows of the frame on screen, for the picture's size now: whether
// they changed.
bool WindowFace::SetRows() {
  const SDL_Rect picture = renderer_->PictureRect();
  const FrameInfo& f = viewer_.shown;
  return rows_.Set(RowsShown{f.order, f.row, f.rows, viewer_.channelsMuted}, picture.w, picture.h);
}

void WindowFace::ToggleRows() {
  rowsOn_ = !rowsOn_;
  damaged_ = true;
}

std::optional<uint64_t> WindowFace::OnScreen() const {
  if (shown_.empty()) return std::nullopt;
  return shownInfo_.retrace;
}

double WindowFace::WallSeconds() const { return SteadySeconds(); }

// On the wall clock the wait is known: sleep through it, in pieces short
// enough for the keys.
void WindowFace::Nap(double seconds) { sdl_->Delay(uint32_t(std::clamp(seconds * 1000, 1.0, 10.0))); }

// The overlay and the bar follow every frame shown; the title a few times a
// second at most, as a title change costs the window system.
void WindowFace::ShowStatus(const ViewerStatus& status) {
  const bool now = status.paused != viewer_.paused;
  viewer_ = status;
  status_ = StatusText(status);
  if (overlayOn_ && overlay_.SetText(status_)) damaged_ = true;
  if (rowsOn_ && SetRows()) damaged_ = true;
  if (barOnScreen_ && BarNow() != *barOnScreen_) damaged_ = true;
  WriteTitle(now);
}

// A change held back is written by a later call, such as those made while
// the show is paused.
void WindowFace::WriteTitle(bool now) {
  if (status_.empty() || (!now && titleAt_ >= 0 && WallSeconds() - titleAt_ < 0.25)) return;
  const std::string title = "Daybreak - " + status_;
  if (title == title_) return;
  title_ = title;
  titleAt_ = WallSeconds();
  sdl_->SetWindowTitle(window_, title_.c_str());
}

void WindowFace::Screenshot() {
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

void WindowFace::Do(FaceAction action) {
  switch (action) {
    case FaceAction::StatusLine:
      overlayOn_ = !overlayOn_;
      damaged_ = true;
      if (overlayOn_) overlay_.SetText(status_);
      break;
    case FaceAction::Rows: ToggleRows(); break;
    case FaceAction::FullScreen: ToggleFullscreen(); break;
    case FaceAction::Screenshot: Screenshot(); break;
  }
}

// A key the table binds asks the core or the window for what it does (a
// held key repeats the core's moves only); any other goes to the program.
void WindowFace::Key(const SDL_Event& e, Requests& requests, std::vector<uint16_t>& keys) {
  const std::optional<KeyAction> action = KeyBound(KeyNameOf(e.key.keysym));
  if (!action) {
    keys.push_back(KeyCode(e.key.keysym));
  } else if (const ViewerAction* viewer = std::get_if<ViewerAction>(&*action)) {
    requests.push_back(Asked(*viewer, e.key.repeat));
  } else if (!e.key.repeat) {
    Do(std::get<FaceAction>(*action));
  }
}

void WindowFace::Listen(Requests& requests, std::vector<uint16_t>& keys) {
  SDL_Event e;
  while (sdl_->PollEvent(&e)) {
    if (e.type == SDL_QUIT) requests.push_back(Asked(ViewerAction::Quit));
    if (Damages(e)) damaged_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) renderer_->DisplayChanged();
    if (e.type == SDL_KEYDOWN) Key(e, requests, keys);
    Pointer(e, requests);
  }
  // The bar comes and goes with the pointer, and the cursor with it.
  const bool shown = BarShown();
  if (shown != barOnScreen_.has_value()) {
    damaged_ = true;
    sdl_->ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
  } else if (shown && BarNow() != *barOnScreen_) {
    damaged_ = true;
  }
  if (damaged_ && !shown_.empty()) Draw();
  WriteTitle(false);
  if (Interrupted()) requests.push_back(Asked(ViewerAction::Quit));
}

bool WindowFace::BarShown() const { return bar_.Shown(WallSeconds(), viewer_.paused); }

// The pointer goes to the core's control bar, which says what a click or a
// drag asks for; a double click on the picture (whose two clicks pause and
// resume) or a click on the button toggles full screen, and the wheel moves
// 5 s.
void WindowFace::Pointer(const SDL_Event& e, Requests& requests) {
  if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) {
    bar_.Left();
    return;
  }
  int x = 0, y = 0;
  if (e.type == SDL_MOUSEMOTION) x = e.motion.x, y = e.motion.y;
  else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) x = e.button.x, y = e.button.y;
  else if (e.type != SDL_MOUSEWHEEL) return;
  if (e.type == SDL_MOUSEWHEEL) {
    if (e.wheel.y != 0) requests.push_back(Asked(e.wheel.y > 0 ? ViewerAction::Forward : ViewerAction::Back));
    return;
  }
  int px = 0, py = 0;
  renderer_->ToPicture(x, y, px, py);
  const SDL_Rect picture = renderer_->PictureRect();
  const ControlBarLayout layout(picture.w, picture.h);
  const bool onPicture = px >= 0 && py >= 0 && px < picture.w && py < picture.h;
  PointerAt at{std::nullopt, layout.Place(px)};
  if (onPicture) at.under = layout.At(px, py);
  if (e.type == SDL_MOUSEMOTION) {
    bar_.PointerMoved(WallSeconds(), at, viewer_, requests);
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT) return;
  if (e.type == SDL_MOUSEBUTTONUP) {
    bar_.PointerReleased(false);
    return;
  }
  const std::optional<Control> pressed = bar_.PointerPressed(WallSeconds(), at, false, viewer_, requests);
  if (pressed == Control::Fullscreen || (pressed == Control::Picture && e.button.clicks == 2)) ToggleFullscreen();
  if (pressed == Control::Rows) ToggleRows();
}

void WindowFace::ToggleFullscreen() {
  const bool full = sdl_->GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl_->SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace host
