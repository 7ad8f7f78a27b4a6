#include "host/modplay/song_host.h"

#include <chrono>
#include <thread>

#include "host/signals.h"

namespace host {

namespace {
// How far the emulation runs ahead of what the device has taken: enough to
// ride out a busy moment of the system without a gap in the sound.
constexpr double AudioLead = 0.100;
}  // namespace

void SongHost::QueueAudio(const int16_t* samples, size_t frames) {
  if (device_) device_->Queue(samples, frames);
  if (wav_) wav_->Write(samples, frames);
}

void SongHost::WaitUntil(machine::Time t) {
  if (!device_) return;
  const double target = machine::ToSeconds(t - deviceTime_) - AudioLead;
  while (!Interrupted() && double(device_->ConsumedFrames() - deviceFrame_) / machine::AudioRate < target)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool SongHost::Poll(std::vector<uint16_t>&) { return !Interrupted(); }

void SongHost::Restart(machine::Time t) {
  if (!device_) return;
  device_->Clear();
  deviceTime_ = t;
  deviceFrame_ = device_->ConsumedFrames();
}

}  // namespace host
