#include "host/modplay/song_host.h"

#include <algorithm>
#include <thread>

#include "host/signals.h"

namespace host {

namespace {
// How far the emulation runs ahead of what the device has taken: enough to
// ride out a busy moment of the system without a gap in the sound.
constexpr double AudioLead = 0.100;
// The longest sleep between looks at the signals.
constexpr auto Slice = std::chrono::milliseconds(10);
}  // namespace

SongHost::SongHost(AudioDevice* device, WavWriter* wav, bool realTime)
    : device_(device), wav_(wav), wallClock_(!device && realTime), wallStart_(Clock::now()) {}

void SongHost::QueueAudio(const int16_t* samples, size_t frames) {
  if (device_) device_->Queue(samples, frames);
  if (wav_) wav_->Write(samples, frames);
}

void SongHost::WaitUntil(machine::Time t) {
  if (device_) {
    const double target = machine::ToSeconds(t - deviceTime_) - AudioLead;
    while (!Interrupted() && double(device_->ConsumedFrames() - deviceFrame_) / machine::AudioRate < target)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } else if (wallClock_) {
    const auto due = wallStart_ + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(machine::ToSeconds(t - deviceTime_)));
    for (auto now = Clock::now(); !Interrupted() && now < due; now = Clock::now())
      std::this_thread::sleep_for(std::min<Clock::duration>(due - now, Slice));
  }
}

bool SongHost::Poll(std::vector<uint16_t>&) { return !Interrupted(); }

void SongHost::Restart(machine::Time t) {
  deviceTime_ = t;
  wallStart_ = Clock::now();
  if (!device_) return;
  device_->Clear();
  deviceFrame_ = device_->ConsumedFrames();
}

void SongHost::Pause(bool paused) {
  if (device_) device_->Pause(paused);
  if (paused)
    pausedAt_ = Clock::now();
  else
    wallStart_ += Clock::now() - pausedAt_;
}

}  // namespace host
