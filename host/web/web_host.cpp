#include "host/web/web_host.h"

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "host/picture/crc32.h"
#include "host/picture/frame.h"
#include "host/web/page_calls.h"

namespace host {

namespace {

// How far the emulation runs ahead of the play clock. A page can be kept
// busy for longer than a sound device's buffer lasts; the frames wait in
// their queue, so this costs no delay of the picture.
constexpr double PageLead = 0.1;

// The keys the viewer core takes, by the page's key codes.
std::optional<ViewerAction> ActionOf(const std::string& code) {
  static const std::pair<const char*, ViewerAction> Keys[] = {
      {"Space", ViewerAction::TogglePause},    {"KeyP", ViewerAction::TogglePause},
      {"ArrowLeft", ViewerAction::Back},       {"ArrowRight", ViewerAction::Forward},
      {"PageUp", ViewerAction::PreviousStep},  {"PageDown", ViewerAction::NextStep},
      {"Home", ViewerAction::StartOver},       {"KeyL", ViewerAction::ToggleLoop},
      {"Escape", ViewerAction::Quit},          {"Click", ViewerAction::TogglePause},
  };
  for (const auto& [name, action] : Keys)
    if (code == name) return action;
  return std::nullopt;
}

}  // namespace

WebHost::WebHost()
    : audio_(page::Sound() != page::SoundState::None), rgb_(size_t(FramePixels) * 3), rgba_(size_t(FramePixels) * 4) {}

void WebHost::Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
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
  page::Shown(info.retrace, StepLabel(info.step), shownCrc_, ScreenshotFileName(info.retrace));
}

void WebHost::Sound(const int16_t* samples, size_t frames) {
  if (audio_) page::QueueSound(samples, frames);
}

// The status line follows every frame shown; the page puts it in its title
// a few times a second.
void WebHost::Show(const ViewerStatus& status) {
  const std::string text = StatusText(status);
  if (!overlay_.SetText(text)) return;
  const TextStrip& strip = overlay_.Strip();
  page::Status(text, strip.argb.data(), strip.width, strip.height);
}

// The page itself keeps Tab (the status line), F11 and double-click (full
// screen) and F12 (screenshot); a click on the picture pauses or resumes.
void WebHost::Listen(Requests& requests, std::vector<uint16_t>& keys) {
  page::Key key;
  while (page::NextKey(key)) {
    if (const std::optional<ViewerAction> action = ActionOf(key.code))
      requests.push_back(Asked(*action, shownInfo_, key.repeat));
    else
      keys.push_back(uint16_t(uint8_t(key.ascii)));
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
