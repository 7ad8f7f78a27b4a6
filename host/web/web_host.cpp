#include "host/web/web_host.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "host/controller/run_controller.h"
#include "host/controller/status_text.h"
#include "host/picture/crc32.h"
#include "host/picture/frame.h"
#include "host/web/page_calls.h"

namespace host {

namespace {

// How far the emulation runs ahead of the play clock. A page can be kept
// busy for longer than a sound device's buffer lasts; the frames wait in
// their queue, so this costs no delay of the picture.
constexpr double Lead = 0.1;
// Behind the wall clock by more than this (a stall), the clock is re-anchored
// instead of racing to catch up.
constexpr double MaxLag = 0.25;

// The keys the run controller takes, by the page's key codes.
std::optional<ViewerAction> ActionOf(const std::string& code) {
  static const std::pair<const char*, ViewerAction> Keys[] = {
      {"Space", ViewerAction::TogglePause},    {"KeyP", ViewerAction::TogglePause},
      {"ArrowLeft", ViewerAction::Back},       {"ArrowRight", ViewerAction::Forward},
      {"PageUp", ViewerAction::PreviousStep},  {"PageDown", ViewerAction::NextStep},
      {"Home", ViewerAction::StartOver},       {"KeyL", ViewerAction::ToggleLoop},
  };
  for (const auto& [name, action] : Keys)
    if (code == name) return action;
  return std::nullopt;
}

}  // namespace

WebHost::WebHost()
    : audio_(page::Sound() != page::SoundState::None), rgb_(size_t(FramePixels) * 3), rgba_(size_t(FramePixels) * 4) {}

// Until the user starts the sound, the show holds on its first frame.
bool WebHost::Holding() const { return audio_ && !shown_.empty() && page::Sound() == page::SoundState::Waiting; }

bool WebHost::ClockRuns() const { return !audio_ || page::Sound() == page::SoundState::Running; }

double WebHost::MasterSeconds() const {
  if (audio_) return page::SoundClock();
  return (pausedAt_ >= 0 ? pausedAt_ : page::WallSeconds()) - wallStart_;
}

void WebHost::Show(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  shownInfo_ = info;
  const bool same = !shown_.empty() && dac == shownDac_ && std::memcmp(pixels, shown_.data(), FramePixels) == 0;
  if (!same) {
    shown_.assign(pixels, pixels + FramePixels);
    shownDac_ = dac;
    FrameToRgb24(pixels, dac, rgb_.data());
    shownCrc_ = Crc32(rgb_.data(), rgb_.size());
    for (size_t i = 0; i < size_t(FramePixels); ++i) {
      std::memcpy(&rgba_[4 * i], &rgb_[3 * i], 3);
      rgba_[4 * i + 3] = 255;
    }
    page::Draw(rgba_.data());
  }
  page::Shown(info.retrace, StepLabel(info.step), shownCrc_);
  UpdateStatus();
}

void WebHost::Frame(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac) {
  if (showAtOnce_ || !ClockRuns()) {
    Show(info, pixels, dac);
    showAtOnce_ = false;
    return;
  }
  // A hidden page gets no animation frames: a frame that a newer due one
  // has superseded would never be shown.
  const double heard = HeardSeconds();
  while (pending_.size() > 1 && pending_[1].at <= heard) pending_.pop_front();
  pending_.push_back(PendingFrame{info, at, std::vector<uint8_t>(pixels, pixels + FramePixels), dac});
}

double WebHost::HeardSeconds() const { return MasterSeconds() - (audio_ ? page::SoundLatency() : 0.0); }

void WebHost::PresentDue() {
  // A frame is due when the sound of its moment is heard; of several due at
  // once only the newest is shown.
  const double heard = HeardSeconds();
  size_t due = 0;
  while (due < pending_.size() && pending_[due].at <= heard) ++due;
  if (due == 0) return;
  const PendingFrame& f = pending_[due - 1];
  Show(f.info, f.pixels.data(), f.dac);
  pending_.erase(pending_.begin(), pending_.begin() + long(due));
}

void WebHost::Sound(const int16_t* samples, size_t frames) {
  if (audio_) sound_.insert(sound_.end(), samples, samples + 2 * frames);
}

// The sound made since the last wait goes to the page in one piece.
void WebHost::SendSound() {
  if (sound_.empty()) return;
  page::QueueSound(sound_.data(), sound_.size() / 2);
  sound_.clear();
}

void WebHost::WaitUntil(double at) {
  SendSound();
  const double target = at - Lead;
  if (!audio_) {
    if (wallStart_ < 0) wallStart_ = page::WallSeconds() - target;
    if (const double late = MasterSeconds() - target; pausedAt_ < 0 && late > MaxLag) wallStart_ += late;
  }
  while (!quit_ && pausedAt_ < 0) {
    const double early = Holding() ? 0.05 : target - MasterSeconds();
    if (early <= 0) break;
    PumpKeys();
    // The played sound moves in steps of its own; a short nap is enough.
    page::Sleep(std::min(early, 0.01));
  }
  PumpKeys();
}

double WebHost::Jump() {
  pending_.clear();
  sound_.clear();
  showAtOnce_ = true;
  if (audio_) return page::JumpSound();
  if (wallStart_ < 0) wallStart_ = page::WallSeconds();
  return MasterSeconds();
}

void WebHost::Pause(bool paused) {
  if (audio_) page::PauseSound(paused);
  if (paused) {
    pausedAt_ = page::WallSeconds();
  } else if (pausedAt_ >= 0) {
    if (wallStart_ >= 0) wallStart_ += page::WallSeconds() - pausedAt_;
    pausedAt_ = -1;
  }
  UpdateStatus();
}

void WebHost::WaitWhilePaused() {
  SendSound();
  PumpKeys();
  page::Sleep(0.01);
}

// The status line follows every frame shown; the page puts it in its title
// a few times a second.
void WebHost::UpdateStatus() {
  const std::string text = StatusText(shownInfo_, controller_ && controller_->Paused());
  if (!overlay_.SetText(text)) return;
  const TextStrip& strip = overlay_.Strip();
  page::Status(text, strip.argb.data(), strip.width, strip.height);
}

// The viewer's own keys; false for any other, which goes to the program.
// The page itself keeps Tab (the status line), F11 and double-click (full
// screen) and F12 (screenshot).
bool WebHost::ViewerKey(const std::string& code, bool repeat) {
  if (!controller_) {
    // The run is over: Space, Home or a click starts it again.
    restart_ = restart_ || code == "Space" || code == "Home" || code == "Click";
    return true;
  }
  if (code == "Escape") {
    quit_ = true;
    return true;
  }
  const std::optional<ViewerAction> action = ActionOf(code);
  if (!action) return code == "Click";
  controller_->Request(*action, shownInfo_, repeat);
  return true;
}

void WebHost::PumpKeys() {
  page::Key key;
  while (page::NextKey(key))
    if (!ViewerKey(key.code, key.repeat)) keys_.push_back(uint16_t(uint8_t(key.ascii)));
}

bool WebHost::Poll(std::vector<uint16_t>& keys) {
  PumpKeys();
  keys.insert(keys.end(), keys_.begin(), keys_.end());
  keys_.clear();
  return !quit_;
}

void WebHost::Finish() {
  SendSound();
  if (quit_) {
    pending_.clear();
    if (audio_) page::JumpSound();   // ended by the user: the sound stops with it
    return;
  }
  // The last frames as their sound is heard, unless the sound stops short.
  const double deadline = page::WallSeconds() + 1;
  while (!pending_.empty() && ClockRuns() && page::WallSeconds() < deadline)
    page::Sleep(0.01);
  if (!pending_.empty()) Show(pending_.back().info, pending_.back().pixels.data(), pending_.back().dac);
  pending_.clear();
}

void WebHost::WaitForRestart() {
  page::Over(true);
  for (restart_ = false; !restart_;) {
    PumpKeys();
    page::Sleep(0.05);
  }
  quit_ = false;
  if (pausedAt_ >= 0) Pause(false);
  page::Over(false);
}

}  // namespace host
