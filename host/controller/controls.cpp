#include "host/controller/controls.h"

#include <algorithm>
#include <utility>

#include "host/controller/clock_text.h"

namespace host {

void ControlBar::Moved(double now, Control under) {
  movedAt_ = now;
  onBar_ = under != Control::Picture;
}

void ControlBar::Left() {
  onBar_ = false;
  hover_.reset();
  previewed_.reset();
}

void ControlBar::Tapped(double now, bool paused) {
  if (Shown(now, paused)) {
    movedAt_.reset();
    onBar_ = false;
  } else {
    movedAt_ = now;
  }
}

void ControlBar::Follow(double now, const ViewerStatus& status) {
  const bool paused = status.paused && !(followed_ && followed_->paused);
  const bool sound = followed_ && (status.volume != followed_->volume || status.muted != followed_->muted);
  if (paused || sound) movedAt_ = now;
  followed_ = Followed{status.paused, status.volume, status.muted};
}

bool ControlBar::Shown(double now, bool paused) const {
  if (!movedAt_) return false;
  return paused || onBar_ || now - *movedAt_ < HideAfter;
}

void ControlBar::PointerMoved(double now, const PointerAt& at, const ViewerStatus& status, Requests& out) {
  if (at.under || dragging_) Moved(now, at.under.value_or(Control::Picture));
  hover_ = at.under == Control::Seek || dragging_ ? std::optional(at.place) : std::nullopt;
  if (dragging_) SeekAt(at.place, status, out);
  PreviewAt(status, out);
}

// Each frame the hover comes to once, until it leaves the seek bar.
void ControlBar::PreviewAt(const ViewerStatus& status, Requests& out) {
  if (!hover_ || !status.length) {
    previewed_.reset();
    return;
  }
  const machine::Time t = SeekBarTime(*hover_, *status.length);
  const uint64_t frame = FirstFrameAtOrAfter(t);
  if (previewed_ == frame) return;
  previewed_ = frame;
  out.push_back(PreviewOf(ShowTarget::At(t)));
}

std::optional<Control> ControlBar::PointerPressed(double now, const PointerAt& at, bool finger,
                                                  const ViewerStatus& status, Requests& out) {
  if (!at.under) return std::nullopt;
  Control under = *at.under;
  if (finger && !Shown(now, status.paused)) under = Control::Picture;   // a hidden bar is not there to touch
  if (finger) fingerOn_ = under;
  if (finger && under == Control::Picture) {
    Tapped(now, status.paused);
    return under;
  }
  Moved(now, under);
  if (under == Control::Seek) {
    dragging_ = true;
    hover_ = at.place;
    SeekAt(at.place, status, out);
    PreviewAt(status, out);
  } else if (const std::optional<ViewerAction> action = ControlAction(under)) {
    out.push_back(Asked(*action));
  }
  return under;
}

// A finger off the glass leaves the bar to hide in its time.
std::optional<Control> ControlBar::PointerReleased(bool finger) {
  dragging_ = false;
  if (!finger) return std::nullopt;
  Left();
  return std::exchange(fingerOn_, std::nullopt);
}

void ControlBar::SeekAt(double place, const ViewerStatus& status, Requests& out) const {
  if (status.length) out.push_back(SeekTo(ShowTarget::At(SeekBarTime(place, *status.length))));
}

BarView ControlBar::View(const ViewerStatus& status) const {
  BarView v;
  v.time = TimeText(status);
  v.step = StepLabel(status.shown.step);
  v.sound = SoundText(status);
  v.paused = status.paused;
  v.muted = status.muted;
  v.loop = status.loop || status.range;
  v.speed = status.speed;
  v.channelsMuted = status.channelsMuted;
  if (status.length) {
    const auto place = [&](uint64_t retrace) { return SeekBarPlace(machine::RetraceEnd(retrace), *status.length); };
    v.played = SeekBarPlace(status.shown.time, *status.length);
    for (const machine::Time t : status.steps)
      if (t >= 0) v.marks.push_back(SeekBarPlace(t, *status.length));
    if (status.range) v.range = std::pair(place(status.range->first), place(status.range->last));
    if (status.rangeStart) v.rangeStart = place(*status.rangeStart);
    if (hover_) {
      v.hover = hover_;
      v.hoverLabel = SeekBarLabel(*hover_, status);
    }
  }
  return v;
}

machine::Time SeekBarTime(double fraction, machine::Time length) {
  return machine::Time(std::clamp(fraction, 0.0, 1.0) * double(length));
}

double SeekBarPlace(machine::Time t, machine::Time length) {
  return length > 0 ? std::clamp(double(t) / double(length), 0.0, 1.0) : 0.0;
}

std::optional<ViewerAction> ControlAction(Control control) {
  switch (control) {
    case Control::Picture:
    case Control::Play: return ViewerAction::TogglePause;
    case Control::Loop: return ViewerAction::ToggleLoop;
    case Control::Speed: return ViewerAction::NextSpeed;
    case Control::Sound: return ViewerAction::ToggleMute;
    case Control::Channel1: return ViewerAction::MuteChannel1;
    case Control::Channel2: return ViewerAction::MuteChannel2;
    case Control::Channel3: return ViewerAction::MuteChannel3;
    case Control::Channel4: return ViewerAction::MuteChannel4;
    case Control::Bar:
    case Control::Fullscreen:
    case Control::Rows:
    case Control::Seek:
    case Control::Steps: return std::nullopt;
  }
  return std::nullopt;
}

std::string SeekBarLabel(double fraction, const ViewerStatus& status) {
  if (!status.length) return "";
  const machine::Time t = SeekBarTime(fraction, *status.length);
  return ClockText(t) + " " + StepLabel(status.StepAt(t));
}

}  // namespace host
