#include "host/web/page_face.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "driver/timeline.h"
#include "host/controller/channel_list.h"
#include "host/controller/start_options.h"
#include "host/controller/step_list.h"
#include "host/picture/crc32.h"
#include "host/picture/frame.h"
#include "music/row_text.h"

namespace host {

namespace {

// While the show's code runs, the page's events wait: it gets a turn at
// least this often, so that a key or a finger is answered at once and a
// phone's slower processor never holds the page for a long task (50 ms).
constexpr double PageWorkSlice = 0.008;

// The key table's name of a KeyboardEvent.code: "KeyP" is "P", "ArrowLeft"
// is "Left"; the others ("Space", "Digit1", "Period", "BracketLeft", "F11")
// are named alike.
std::string KeyNameOf(const page::Event& e) {
  std::string_view code = e.code;
  if (code.size() == 4 && code.starts_with("Key")) code.remove_prefix(3);
  else if (code.starts_with("Arrow")) code.remove_prefix(5);
  return KeyName(code, e.shift, e.alt);
}

}  // namespace

PageFace::PageFace() : rgb_(size_t(FramePixels) * 3), rgba_(size_t(FramePixels)) {}

void PageFace::Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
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

// The dataset names the step as the trace does.
void PageFace::TellShown() {
  const int step = shownInfo_.step;
  const std::string position = std::to_string(shownInfo_.order) + ":" + std::to_string(shownInfo_.row);
  page::Shown(shownInfo_.retrace, step >= 0 && step < TimelineSteps() ? TimelineStepName(step) : "start", position,
              Crc(), ScreenshotFileName(shownInfo_.retrace));
}

// The CRC of the frame on screen costs a pass over its bytes, made only
// once the page has been asked for it.
std::optional<uint32_t> PageFace::Crc() {
  if (!crc_ && !shown_.empty() && page::CrcAsked()) crc_ = RgbCrc(shown_.data(), shownDac_);
  return crc_;
}

uint32_t PageFace::RgbCrc(const uint8_t* pixels, const machine::Palette& dac) {
  FrameToRgb24(pixels, dac, rgb_.data());
  return Crc32(rgb_.data(), rgb_.size());
}

// The preview goes to its own canvas over the seek bar, and its CRC (while
// the frames' are asked for) to the page's dataset beside its retrace.
void PageFace::ShowPreview(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  if (!bar_.Hover()) return;   // asked for where the pointer no longer is
  FrameToRgba32(pixels, dac, rgba_.data());
  const std::optional<uint32_t> crc = page::CrcAsked() ? std::optional(RgbCrc(pixels, dac)) : std::nullopt;
  page::Preview(info.retrace, reinterpret_cast<const uint8_t*>(rgba_.data()), crc);
}

// The status line follows every frame shown (the page puts it in its title
// a few times a second), and so does the bar. The address holds the seed
// from the start, the moment once the show pauses, a seek has landed or the
// loop changes (the status tells of a landing together with the frame
// landed on), and what loops and the pace as they change.
void PageFace::ShowStatus(const ViewerStatus& status) {
  const std::string text = StatusText(status);
  if (overlay_.SetText(text)) {
    const TextStrip& strip = overlay_.Strip();
    page::Status(text, strip.argb.data(), strip.width, strip.height);
  }
  bar_.Follow(WallSeconds(), status);
  const bool paused = status.paused && (!toldOnce_ || !viewer_.paused);
  const bool landed = toldOnce_ && status.landings != viewer_.landings;
  const bool looped = toldOnce_ && (status.loop != viewer_.loop || status.range != viewer_.range);
  if (!toldOnce_ || paused || landed || looped || status.speed != viewer_.speed)
    TellAddress(status, paused || landed || looped);
  viewer_ = status;
  toldOnce_ = true;
  ShowBar();
  ShowRows();
}

void PageFace::ToggleRows() {
  rowsOn_ = !rowsOn_;
  ShowRows();
  ShowBar();
}

// The table follows the frame on screen while it shows; hidden, it is told
// nothing more.
void PageFace::ShowRows() {
  if (!rowsOn_) {
    if (rowsTold_) page::Rows(false, 0, 0, 0, "");
    rowsTold_.reset();
    return;
  }
  const FrameInfo& f = viewer_.shown;
  const RowsShown shown{f.order, f.row, f.rows, viewer_.channelsMuted};
  if (shown == rowsTold_) return;
  rowsTold_ = shown;
  std::string lines;
  for (size_t i = 0; i < shown.rows.rows.size(); ++i) {
    const std::optional<SongRow>& r = shown.rows.rows[i];
    if (i > 0) lines += '\n';
    if (!r) continue;
    lines += std::to_string(r->row);
    for (const PatternCell& cell : r->cells) lines.append("|").append(CellText(cell));
  }
  page::Rows(true, shown.order, shown.row, shown.muted, lines);
}

// A part that loops is from= its first frame to= its last; otherwise from=
// is the moment (when it is asked for) and to= what was typed, if anything.
void PageFace::TellAddress(const ViewerStatus& status, bool moment) {
  page::Place place;
  if (status.range) {
    place.from = AddressTime(machine::RetraceEnd(status.range->first));
    place.to = AddressEndTime(machine::RetraceEnd(status.range->last));
  } else if (moment) {
    place.from = AddressTime(status.shown.time);
  }
  if (status.speed != PlaySpeed::Normal) place.speed = SpeedText(status.speed);
  place.loop = status.loop || status.range;
  page::Address(status.seed, place);
}

void PageFace::Do(FaceAction action) {
  switch (action) {
    case FaceAction::StatusLine: page::ToggleStatus(); break;
    case FaceAction::Rows: ToggleRows(); break;
    case FaceAction::FullScreen: page::ToggleFullscreen(); break;
    case FaceAction::Screenshot: page::Screenshot(); break;
    case FaceAction::StepList: page::ToggleSteps(); break;
  }
}

// A key the table binds asks the core or the page for what it does (a held
// key repeats the core's moves only); any other goes to the program. A
// click on the notice after the show asks for the show again.
void PageFace::Key(const page::Event& e, Requests& requests, std::vector<uint16_t>& keys) {
  if (e.code == "Click") {
    requests.push_back(Asked(ViewerAction::TogglePause));
    return;
  }
  const std::optional<KeyAction> action = KeyBound(KeyNameOf(e));
  if (!action)
    keys.push_back(uint16_t(uint8_t(e.ascii)));
  else if (const ViewerAction* viewer = std::get_if<ViewerAction>(&*action))
    requests.push_back(Asked(*viewer, e.repeat));
  else if (!e.repeat)
    Do(std::get<FaceAction>(*action));
}

void PageFace::Listen(Requests& requests, std::vector<uint16_t>& keys) {
  page::Event e;
  while (page::NextEvent(e)) {
    if (e.kind == page::Event::Kind::Key)
      Key(e, requests, keys);
    else
      Pointer(e, requests);
  }
  if (!crc_ && Crc()) TellShown();   // asked for while the frame stands
  FitStatus();
  ShowBar();
}

// The status line in as many lines as the picture's width needs.
void PageFace::FitStatus() {
  int w = 0, h = 0, pixelsAPoint = 1;
  if (!page::PictureSize(w, h, pixelsAPoint) || (w == pictureW_ && h == pictureH_)) return;
  pictureW_ = w;
  pictureH_ = h;
  if (!overlay_.Fit(w, h, pixelsAPoint)) return;
  const TextStrip& strip = overlay_.Strip();
  page::Status(StatusText(viewer_), strip.argb.data(), strip.width, strip.height);
}

// The mouse and a finger go to the core's control bar, as the window's
// mouse does (the two clicks of a double click, which the page takes for
// full screen, pause and resume); the wheel moves 5 s. A finger lifted off
// the full screen button asks for it then, while the browser still counts
// the gesture.
void PageFace::Pointer(const page::Event& e, Requests& requests) {
  using Kind = page::Event::Kind;
  const double now = WallSeconds();
  const PointerAt at{e.under, e.place};
  switch (e.kind) {
    case Kind::Key: break;
    case Kind::Leave: bar_.Left(); break;
    case Kind::Wheel: requests.push_back(Asked(e.up ? ViewerAction::Forward : ViewerAction::Back)); break;
    case Kind::Move: bar_.PointerMoved(now, at, viewer_, requests); break;
    case Kind::Press:
    case Kind::Touch:
      if (bar_.PointerPressed(now, at, e.kind == Kind::Touch, viewer_, requests) == Control::Rows) ToggleRows();
      break;
    // A finger that does not drag the seek bar moves nothing.
    case Kind::TouchMove:
      if (bar_.Dragging()) bar_.PointerMoved(now, PointerAt{Control::Seek, e.place}, viewer_, requests);
      break;
    case Kind::Release: bar_.PointerReleased(false); break;
    case Kind::TouchEnd:
      if (bar_.PointerReleased(true) == Control::Fullscreen) page::ToggleFullscreen();
      break;
    case Kind::TouchCancel: bar_.PointerReleased(true); break;
    // The page names the step by the index it was given.
    case Kind::Jump:
      if (e.step >= 0 && e.step < TimelineSteps()) requests.push_back(SeekTo(ShowTarget::Step(e.step)));
      break;
  }
}

// The bar comes and goes as the core's ControlBar says, and follows the
// status all the while: the keyboard's focus shows it too, and the page's
// seek slider and media controls read it hidden.
void PageFace::ShowBar() {
  const bool shown = bar_.Shown(WallSeconds(), viewer_.paused);
  if (shown != barShown_) {
    barShown_ = shown;
    page::Controls(shown);
  }
  const BarView view = bar_.View(viewer_);
  page::BarView row;
  row.time = view.time;
  row.step = view.step;
  row.sound = view.sound;
  row.from = AddressTime(viewer_.shown.time);
  row.paused = view.paused;
  row.loop = view.loop;
  row.muted = view.muted;
  row.speed = SpeedFactor(view.speed);
  if (view.range) row.range = {view.range->first, view.range->second};
  if (view.rangeStart) row.rangeStart = *view.rangeStart;
  if (viewer_.range) row.loopFrames = {double(viewer_.range->first), double(viewer_.range->last)};
  row.channelsMuted = ChannelListText(view.channelsMuted);
  row.rows = rowsOn_;
  row.played = view.played.value_or(0);
  row.seconds = machine::ToSeconds(viewer_.shown.time);
  if (viewer_.length) row.length = machine::ToSeconds(*viewer_.length);
  if (row != row_) {
    row_ = row;
    page::Bar(row);
  }
  if (view.marks != marks_) {
    marks_ = view.marks;
    page::Marks(marks_);
  }
  std::vector<StepEntry> entries = StepEntries(viewer_);
  const int shownEntry = ShownEntry(entries, viewer_);
  if (!steps_ || steps_->first != entries || steps_->second != shownEntry) {
    page::Steps(entries, shownEntry);
    steps_.emplace(std::move(entries), shownEntry);
  }
  if (!shown) return;
  if (view.hover != hover_ || view.hoverLabel != hoverLabel_) {
    hover_ = view.hover;
    hoverLabel_ = view.hoverLabel;
    page::Hover(hover_, hoverLabel_);
  }
}

double PageFace::WallSeconds() const { return page::WallSeconds(); }

// The page ends a nap as soon as it has an event for the show.
void PageFace::Nap(double seconds) { page::Sleep(seconds); }

double PageFace::WorkSlice() const { return PageWorkSlice; }

}  // namespace host
