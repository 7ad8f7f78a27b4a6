#include "host/web/web_host.h"

#include <array>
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
    // The canvas's bytes, R, G, B, A, as one little-endian word a pixel.
    std::array<uint32_t, 256> colour;
    for (int i = 0; i < 256; ++i) {
      const auto [r, g, b] = DacRgb(dac, uint8_t(i));
      colour[size_t(i)] = 0xFF000000u | uint32_t(b) << 16 | uint32_t(g) << 8 | r;
    }
    for (size_t i = 0; i < size_t(FramePixels); ++i) rgba_[i] = colour[pixels[i]];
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
  page::Event e;
  while (page::NextEvent(e)) {
    if (e.kind != page::Event::Kind::Key)
      Pointer(e, requests);
    else if (const std::optional<ViewerAction> action = ActionOf(e.code))
      Ask(*action, requests, e.repeat);
    else
      keys.push_back(uint16_t(uint8_t(e.ascii)));
  }
  if (!crc_ && Crc()) TellShown();   // asked for while the frame stands
  ShowBar();
}

void WebHost::Ask(ViewerAction action, Requests& requests, bool repeat) {
  requests.push_back(Asked(action, shownInfo_, repeat));
  if (Moves(action) && !movedFrom_) movedFrom_ = shownInfo_.retrace;
}

void WebHost::SeekTo(double place, Requests& requests) {
  if (!viewer_.length) return;
  requests.push_back(host::SeekTo(ShowTarget::At(SeekBarTime(place, *viewer_.length)), shownInfo_));
  if (!movedFrom_) movedFrom_ = shownInfo_.retrace;
}

// The mouse as in the window: a click on the seek bar seeks there and a
// drag scrubs (each place asked for replaces the last one not yet taken), a
// click on a control does what it says, elsewhere on the picture it pauses
// or resumes (the two clicks of a double click, which the page takes for
// full screen, undo each other), and the wheel moves 5 s. A finger: a tap
// on the picture shows or hides the bar, the controls and the seek bar take
// taps and drags.
void WebHost::Pointer(const page::Event& e, Requests& requests) {
  using Kind = page::Event::Kind;
  const double now = WallSeconds();
  switch (e.kind) {
    case Kind::Key: break;
    case Kind::Leave: bar_.Left(); break;
    case Kind::Wheel: Ask(e.up ? ViewerAction::Forward : ViewerAction::Back, requests); break;
    case Kind::Move:
      if (e.under || dragging_) bar_.Moved(now, e.under.value_or(Control::Picture));
      bar_.HoverAt(e.under == Control::Seek || dragging_ ? std::optional(e.place) : std::nullopt);
      if (dragging_) SeekTo(e.place, requests);
      break;
    case Kind::Press:
    case Kind::Touch:
      if (!e.under) break;
      if (e.kind == Kind::Touch && *e.under == Control::Picture) {
        bar_.Tapped(now, viewer_.paused);
        break;
      }
      bar_.Moved(now, *e.under);
      if (*e.under == Control::Seek) {
        dragging_ = true;
        if (e.kind == Kind::Touch) bar_.HoverAt(e.place);
        SeekTo(e.place, requests);
      } else if (const std::optional<ViewerAction> action = ControlAction(*e.under)) {
        Ask(*action, requests);
      }
      break;
    case Kind::TouchMove:
      if (!dragging_) break;
      bar_.Moved(now, Control::Seek);
      bar_.HoverAt(e.place);
      SeekTo(e.place, requests);
      break;
    case Kind::Release: dragging_ = false; break;
    case Kind::TouchEnd:
      dragging_ = false;
      bar_.Left();   // the finger is off the bar: it hides in its time
      break;
  }
}

// The bar comes and goes as the core's ControlBar says; while it shows, it
// follows the status.
void WebHost::ShowBar() {
  const bool shown = bar_.Shown(WallSeconds(), viewer_.paused);
  if (shown != barShown_) {
    barShown_ = shown;
    page::Controls(shown);
  }
  if (!shown) return;
  page::BarView view;
  const std::string length = viewer_.length ? ClockText(machine::ToSeconds(*viewer_.length)) : "-:--.-";
  view.time = ClockText(machine::ToSeconds(viewer_.shown.time)) + " / " + length;
  view.step = StepLabel(viewer_.shown.step);
  view.sound = viewer_.muted ? "off" : std::to_string(viewer_.volume) + "%";
  view.paused = viewer_.paused;
  view.loop = viewer_.loop;
  view.muted = viewer_.muted;
  if (viewer_.length) view.played = SeekBarPlace(viewer_.shown.time, *viewer_.length);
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
