#include "host/window/window_face.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "host/messages.h"
#include "host/picture/frame.h"
#include "host/sdl/quiet_stderr.h"
#include "host/sdl/sdl_library.h"
#include "host/signals.h"
#include "host/wall_clock.h"
#include "host/window/key_names.h"
#include "host/window/note.h"
#include "host/window/screenshot.h"

namespace host {

namespace {

// A screenshot's note shows this long.
constexpr double NoteSeconds = 2;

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
  const SDL_Rect picture = renderer_->PictureRect();
  overlay_.Fit(picture.w, picture.h, renderer_->PixelsAPoint());
  Overlays overlays{overlayOn_ ? &overlay_ : nullptr, barOnScreen_ ? &*barOnScreen_ : nullptr};
  if (rowsOn_) {
    const RowsDrawn now = RowsNow();
    if (now != rowsDrawn_) {
      const int k = now.scale, margin = renderer_->BarLayout().Margin();
      LayerFromStrip(RowsStrip(now.shown, (picture.w - 2 * margin) / (8 * k)), margin, margin, k, rowsLayer_);
      rowsDrawn_ = now;
    }
    if (!rowsLayer_.Empty()) overlays.rows = &rowsLayer_;
  }
  if (barOnScreen_ && preview_) overlays.preview = &*preview_;
  stepsOnScreen_.reset();
  if (list_.IsOpen()) {
    const StepListLayout layout = StepsLayout();
    const StepListView view = StepsView();
    if (view != stepsDrawn_ || layout.Panel() != stepsLayer_.at) DrawStepList(layout, view, stepsLayer_);
    stepsDrawn_ = view;
    stepsOnScreen_ = view;
    overlays.steps = &stepsLayer_;
  }
  noteOnScreen_ = !note_.empty() && WallSeconds() < noteUntil_;
  if (noteOnScreen_) {
    if (noteFor_ != std::pair(picture.w, picture.h)) {
      const ControlBarLayout bar = renderer_->BarLayout();
      DrawNote(note_, picture.w, bar.Scale(), bar.Margin(), noteLayer_);
      noteFor_ = {picture.w, picture.h};
    }
    overlays.note = &noteLayer_;
  }
  renderer_->Draw(shown_.data(), shownDac_, overlays);
}

// What the bar shows now: the status, and whether the rows show.
BarView WindowFace::BarNow() const {
  BarView view = bar_.View(viewer_);
  view.rows = rowsOn_;
  return view;
}

// The rows of the frame on screen and the channels muted, for the
// picture's width now, at the bar's scale.
WindowFace::RowsDrawn WindowFace::RowsNow() const {
  const FrameInfo& f = viewer_.shown;
  return RowsDrawn{RowsShown{f.order, f.row, f.rows, viewer_.channelsMuted}, renderer_->PictureRect().w,
                   renderer_->BarLayout().Scale()};
}

void WindowFace::ShowPreview(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  if (!bar_.Hover()) return;   // asked for where the pointer no longer is
  preview_.emplace(PreviewFrame{info, std::vector<uint8_t>(pixels, pixels + FramePixels), dac});
  damaged_ = true;
}

// The list's place over the picture as it is now, at the bar's scale,
// clear of the bar and of the status line above it.
StepListLayout WindowFace::StepsLayout() const {
  const SDL_Rect picture = renderer_->PictureRect();
  const ControlBarLayout bar = renderer_->BarLayout();
  const int line = overlayOn_ ? overlay_.Place(picture.w, picture.h).h : 0;
  return StepListLayout(picture.w, picture.h, bar.Scale(), bar.Height() + line, bar.Margin(),
                        int(StepEntries(viewer_).size()));
}

StepListView WindowFace::StepsView() {
  StepListView v;
  v.entries = StepEntries(viewer_);
  v.chosen = list_.Chosen();
  v.shown = ShownEntry(v.entries, viewer_);
  v.first = list_.FirstShown(StepsLayout().Rows(), int(v.entries.size()));
  return v;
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
  bar_.Follow(WallSeconds(), status);
  viewer_ = status;
  status_ = StatusText(status);
  if (overlayOn_ && overlay_.SetText(status_)) damaged_ = true;
  if (barOnScreen_ && BarNow() != *barOnScreen_) damaged_ = true;
  if (rowsOn_ && RowsNow() != rowsDrawn_) damaged_ = true;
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

// Into the pictures folder, looked up at the first screenshot; what became
// of it is said over the picture, for whoever started the show from a menu
// and sees no terminal, and on standard error.
void WindowFace::Screenshot() {
  if (shown_.empty()) return;
  if (!picturesFolder_) picturesFolder_ = PicturesFolder();
  std::vector<uint8_t> rgb(FramePixels * 3);
  FrameToRgb24(shown_.data(), shownDac_, rgb.data());
  const SavedShot shot = SaveScreenshot(*picturesFolder_, shownInfo_.retrace, rgb.data());
  if (shot.problem.empty()) {
    Complain("screenshot %s", shot.path.c_str());
    ShowNote("saved " + shot.name);
  } else {
    Complain("screenshot not saved: %s", shot.problem.c_str());
    ShowNote("screenshot not saved: " + shot.problem);
  }
}

void WindowFace::ShowNote(const std::string& text) {
  note_ = text;
  noteUntil_ = WallSeconds() + NoteSeconds;
  noteFor_ = {0, 0};
  damaged_ = true;
}

std::string WindowFace::Note() const { return noteOnScreen_ ? note_ : ""; }

void WindowFace::Do(FaceAction action) {
  switch (action) {
    case FaceAction::StatusLine:
      overlayOn_ = !overlayOn_;
      damaged_ = true;
      if (overlayOn_) overlay_.SetText(status_);
      break;
    case FaceAction::Rows:
      rowsOn_ = !rowsOn_;
      damaged_ = true;
      break;
    case FaceAction::FullScreen: ToggleFullscreen(); break;
    case FaceAction::Screenshot: Screenshot(); break;
    case FaceAction::StepList:
      list_.Toggle(viewer_);
      damaged_ = true;
      break;
  }
}

// The open list of steps takes its keys first. A key the table binds asks
// the core or the window for what it does (a held key repeats the core's
// moves only); any other goes to the program.
void WindowFace::Key(const SDL_Event& e, Requests& requests, std::vector<uint16_t>& keys) {
  const std::string name = KeyNameOf(e.key.keysym);
  if (list_.Key(name, viewer_, requests)) {
    damaged_ = true;
    return;
  }
  const std::optional<KeyAction> action = KeyBound(name);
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
  // A preview goes with the pointer off the seek bar: the next one there starts afresh.
  if (!bar_.Hover() && preview_) {
    preview_.reset();
    damaged_ = true;
  }
  // The bar comes and goes with the pointer, and the cursor with it; the
  // list of steps follows the show, and a note goes in its time.
  const bool shown = BarShown();
  if (shown != barOnScreen_.has_value() || (shown && BarNow() != *barOnScreen_)) damaged_ = true;
  if (list_.IsOpen() != stepsOnScreen_.has_value() || (stepsOnScreen_ && StepsView() != *stepsOnScreen_))
    damaged_ = true;
  if (noteOnScreen_ && WallSeconds() >= noteUntil_) damaged_ = true;
  if (const bool cursor = shown || list_.IsOpen(); cursor != cursorShown_) {
    cursorShown_ = cursor;
    sdl_->ShowCursor(cursor ? SDL_ENABLE : SDL_DISABLE);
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
    if (e.wheel.y == 0) return;
    if (list_.IsOpen()) {
      list_.Choose(list_.Chosen() + (e.wheel.y > 0 ? -1 : 1), viewer_);
      damaged_ = true;
    } else {
      requests.push_back(Asked(e.wheel.y > 0 ? ViewerAction::Forward : ViewerAction::Back));
    }
    return;
  }
  int px = 0, py = 0;
  renderer_->ToPicture(x, y, px, py);
  const SDL_Rect picture = renderer_->PictureRect();
  const ControlBarLayout layout = renderer_->BarLayout(barOnScreen_ ? &*barOnScreen_ : nullptr);
  const bool onPicture = px >= 0 && py >= 0 && px < picture.w && py < picture.h;
  PointerAt at{std::nullopt, layout.Place(px)};
  if (onPicture) at.under = layout.At(px, py);
  if (list_.IsOpen() && OnStepList(e, px, py, at.under.value_or(Control::Picture), requests)) return;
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
  if (pressed == Control::Steps) Do(FaceAction::StepList);
  if (pressed == Control::Rows) Do(FaceAction::Rows);
}

// While the list of steps is open, the pointer over a row chooses it and a
// click jumps there (the wheel chooses too, wherever it turns). A click away
// from the list and from the bar's controls closes it and does nothing
// else. True when the list took the event.
bool WindowFace::OnStepList(const SDL_Event& e, int px, int py, Control under, Requests& requests) {
  if (!stepsOnScreen_) return false;
  const StepListLayout layout = StepsLayout();
  const int row = layout.RowAt(px, py);
  const int entry = row < 0 ? -1 : stepsOnScreen_->first + row;
  const bool onList = layout.OnPanel(px, py);
  if (e.type == SDL_MOUSEMOTION) {
    if (entry >= 0 && entry != list_.Chosen()) {
      list_.Choose(entry, viewer_);
      damaged_ = true;
    }
    return onList;
  }
  if (e.type != SDL_MOUSEBUTTONDOWN || e.button.button != SDL_BUTTON_LEFT) return onList;
  if (onList) {
    if (entry >= 0) {
      list_.Jump(entry, viewer_, requests);
      damaged_ = true;
    }
    return true;
  }
  if (under != Control::Picture) return false;
  list_.Close();
  damaged_ = true;
  return true;
}

void WindowFace::ToggleFullscreen() {
  const bool full = sdl_->GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdl_->SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace host
