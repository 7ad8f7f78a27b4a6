#include "host/web/page_sound.h"

#include "host/web/page_calls.h"

namespace host {

namespace {

// How far the emulation runs ahead of the play clock. A page can be kept
// busy for longer than a sound device's buffer lasts; the frames wait in
// their queue, so this costs no delay of the picture.
constexpr double PageLead = 0.1;

}  // namespace

PageSound::PageSound() : audio_(page::Sound() != page::SoundState::None) {}

void PageSound::Queue(const int16_t* samples, size_t frames) {
  if (audio_) page::QueueSound(samples, frames);
}

std::optional<double> PageSound::Played() const {
  if (!audio_) return std::nullopt;
  return page::SoundClock();
}

double PageSound::Latency() const { return page::SoundLatency(); }

double PageSound::Lead() const { return PageLead; }

bool PageSound::Waits() const { return audio_ && page::Sound() == page::SoundState::Waiting; }

void PageSound::Drop() {
  if (audio_) page::JumpSound();
}

void PageSound::Pause(bool paused) {
  if (audio_) page::PauseSound(paused);
}

void PageSound::Level(int percent, bool muted) { page::Volume(percent, muted); }

}  // namespace host
