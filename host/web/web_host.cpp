#include "host/web/web_host.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "host/controller/start_options.h"
#include "host/picture/crc32.h"
#include "host/picture/frame.h"

namespace host {

namespace {

// How far the emulation runs ahead of the play clock. A page can be kept
// busy for longer than a sound device's buffer lasts; the frames wait in
// their queue, so this costs no delay of the picture.
constexpr double PageLead = 0.1;

// The keys the viewer core takes, by the page's key codes; "Click" is a
// click on the notice after the show, which asks for it again.
std::optional<ViewerAction> ActionOf(const std::string& code) {
  static const std::pair<const char*, ViewerAction> Keys[] = {
      {"Space", ViewerAction::TogglePause},    {"KeyP", ViewerAction::TogglePause},
      {"ArrowLeft", ViewerAction::Back},       {"ArrowRight", ViewerAction::Forward},
      {"PageUp", ViewerAction::PreviousStep},  {"PageDown", ViewerAction::NextStep},
      {"Home", ViewerAction::StartOver},       {"KeyL", ViewerAction::ToggleLoop},
      {"Period", ViewerAction::FrameForward},  {"Comma", ViewerAction::FrameBack},
      {"KeyM", ViewerAction::ToggleMute},      {"ArrowUp", ViewerAction::Louder},
      {"ArrowDown", ViewerAction::Softer},     {"Escape", ViewerAction::Quit},
      {"Click", ViewerAction::TogglePause},
  };
  for (const auto& [name, action] : Keys)
    if (code == name) return action;
  return std::nullopt;
}

// The actions that take the show to another frame.
bool Moves(ViewerAction a) {
  switch (a) {
    case ViewerAction::Back: case ViewerAction::Forward: case ViewerAction::PreviousStep:
    case ViewerAction::NextStep: case ViewerAction::StartOver: case ViewerAction::Seek:
    case ViewerAction::FrameForward: case ViewerAction::FrameBack:
      return true;
    default:
      return false;
  }
}

}  // namespace

WebHost::WebHost()
    : audio_(page::Sound() != page::SoundState::None), rgb_(size_t(FramePixels) * 3), rgba_(size_t(FramePixels)) {}

void WebHost::Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  shownInfo_ = info;
  const bool same = !shown_.empty() && dac == shownDac_ && std::memcmp(pixels, shown_.data(), FramePixels) == 0;
  if (!same) {
    shown_.assign(pixels, pixels + FramePixels);
    shownDac_ = dac;
    crc_.reset();
    FrameToRgba32(pixels, dac, rgba_.data());
    page::Draw(reinterpret_cast<const uint8_t*>(rgba_.data()));
  }
  TellShown();
}

void WebHost::TellShown() {
  page::Shown(shownInfo_.retrace, StepLabel(shownInfo_.step), Crc(), ScreenshotFileName(shownInfo_.retrace));
}

// The CRC of the frame on screen costs a pass over its bytes, made only
// once the page has been asked for it.
std::optional<uint32_t> WebHost::Crc() {
  if (!crc_ && !shown_.empty() && page::CrcAsked()) {
    FrameToRgb24(shown_.data(), shownDac_, rgb_.data());
    crc_ = Crc32(rgb_.data(), rgb_.size());
  }
  return crc_;
}

void WebHost::Sound(const int16_t* samples, size_t frames) {
  if (audio_) page::QueueSound(samples, frames);
}

// The status line follows every frame shown (the page puts it in its title
// a few times a second), and so does the bar. The address holds the seed
// from the start, and the moment once the show pauses or a move has landed.
void WebHost::Show(const ViewerStatus& status) {
  const std::string text = StatusText(status);
  if (overlay_.SetText(text)) {
    const TextStrip& strip = overlay_.Strip();
    page::Status(text, strip.argb.data(), strip.width, strip.height);
  }
  if (!toldOnce_ || status.volume != viewer_.volume || status.muted != viewer_.muted)
    page::Volume(status.volume, status.muted);
  const bool paused = status.paused && (!toldOnce_ || !viewer_.paused);
  const bool landed = movedFrom_ && status.shown.retrace != *movedFrom_;
  if (paused || landed) {
    page::Address(status.seed, AddressTime(status.shown.time));
    movedFrom_.reset();
  } else if (!toldOnce_) {
    page::Address(status.seed, "");
  }
  viewer_ = status;
  toldOnce_ = true;
  ShowBar();
}

void WebHost::Listen(Requests& requests, std::vector<uint16_t>& keys) {
  const size_t before = requests.size();
  page::Event e;
  while (page::NextEvent(e)) {
    if (e.kind != page::Event::Kind::Key)
      Pointer(e, requests);
    else if (const std::optional<ViewerAction> action = ActionOf(e.code))
      requests.push_back(Asked(*action, shownInfo_, e.repeat));
    else
      keys.push_back(uint16_t(uint8_t(e.ascii)));
  }
  // The address follows the moment once a move has landed.
  for (size_t i = before; i < requests.size() && !movedFrom_; ++i)
    if (Moves(requests[i].action)) movedFrom_ = shownInfo_.retrace;
  if (!crc_ && Crc()) TellShown();   // asked for while the frame stands
  ShowBar();
}

// The mouse and a finger go to the core's control bar, as the window's
// mouse does (the two clicks of a double click, which the page takes for
// full screen, pause and resume); the wheel moves 5 s.
void WebHost::Pointer(const page::Event& e, Requests& requests) {
  using Kind = page::Event::Kind;
  const double now = WallSeconds();
  const PointerAt at{e.under, e.place};
  switch (e.kind) {
    case Kind::Key: break;
    case Kind::Leave: bar_.Left(); break;
    case Kind::Wheel: requests.push_back(Asked(e.up ? ViewerAction::Forward : ViewerAction::Back, shownInfo_)); break;
    case Kind::Move: bar_.PointerMoved(now, at, viewer_, requests); break;
    case Kind::Press:
    case Kind::Touch: bar_.PointerPressed(now, at, e.kind == Kind::Touch, viewer_, requests); break;
    // A finger that does not drag the seek bar moves nothing.
    case Kind::TouchMove:
      if (bar_.Dragging()) bar_.PointerMoved(now, PointerAt{Control::Seek, e.place}, viewer_, requests);
      break;
    case Kind::Release:
    case Kind::TouchEnd: bar_.PointerReleased(e.kind == Kind::TouchEnd); break;
  }
}

// The bar comes and goes as the core's ControlBar says, and follows the
// status all the while: the keyboard's focus shows it too, and the page's
// seek slider and media controls read it hidden.
void WebHost::ShowBar() {
  const bool shown = bar_.Shown(WallSeconds(), viewer_.paused);
  if (shown != barShown_) {
    barShown_ = shown;
    page::Controls(shown);
  }
  page::BarView view;
  view.time = TimeText(viewer_);
  view.step = StepLabel(viewer_.shown.step);
  view.sound = SoundText(viewer_);
  view.from = AddressTime(viewer_.shown.time);
  view.paused = viewer_.paused;
  view.loop = viewer_.loop;
  view.muted = viewer_.muted;
  view.seconds = machine::ToSeconds(viewer_.shown.time);
  if (viewer_.length) {
    view.played = SeekBarPlace(viewer_.shown.time, *viewer_.length);
    view.length = machine::ToSeconds(*viewer_.length);
  }
  if (view != barView_) {
    barView_ = view;
    page::Bar(view);
  }
  std::vector<double> marks;
  if (viewer_.length)
    for (const machine::Time t : viewer_.steps)
      if (t >= 0) marks.push_back(SeekBarPlace(t, *viewer_.length));
  if (marks != marks_) {
    marks_ = marks;
    page::Marks(marks_);
  }
  if (!shown) return;
  const std::optional<double> hover = bar_.Hover();
  const std::string label = hover ? SeekBarLabel(*hover, viewer_) : "";
  if (hover != hover_ || label != hoverLabel_) {
    hover_ = hover;
    hoverLabel_ = label;
    page::Hover(hover_, hoverLabel_);
  }
}

std::optional<double> WebHost::SoundPlayed() const {
  if (!audio_) return std::nullopt;
  return page::SoundClock();
}

double WebHost::SoundLatency() const { return page::SoundLatency(); }

// Until the user starts the sound, the show holds on its first frame.
bool WebHost::SoundWaits() const { return audio_ && page::Sound() == page::SoundState::Waiting; }

void WebHost::DropSound() {
  if (audio_) page::JumpSound();
}

void WebHost::PauseSound(bool paused) {
  if (audio_) page::PauseSound(paused);
}

double WebHost::Lead() const { return PageLead; }

double WebHost::WallSeconds() const { return page::WallSeconds(); }

// The played sound moves in steps of its own; a short nap is enough.
void WebHost::Nap(double seconds) { page::Sleep(seconds); }

}  // namespace host
