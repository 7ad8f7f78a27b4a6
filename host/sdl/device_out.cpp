#include "host/sdl/device_out.h"

#include "host/sdl/audio_device.h"
#include "machine/host.h"

namespace host {

DeviceOut::DeviceOut(double lead, std::unique_ptr<SoundDevice> device)
    : lead_(lead), device_(device ? std::move(device) : std::make_unique<AudioDevice>()) {}

DeviceOut::~DeviceOut() { device_->Close(); }

bool DeviceOut::Open(std::string& error) { return device_->Open(error); }

void DeviceOut::Queue(const int16_t* samples, size_t frames) {
  if (!device_->IsOpen()) return;
  if (level_ < 100) {
    levelled_.resize(2 * frames);
    for (size_t i = 0; i < 2 * frames; ++i) levelled_[i] = int16_t(samples[i] * level_ / 100);
    samples = levelled_.data();
  }
  device_->Queue(samples, frames);
  playing_ = true;
}

std::optional<double> DeviceOut::Played() const {
  if (!playing_) return std::nullopt;
  return double(device_->ConsumedFrames()) / machine::AudioRate;
}

}  // namespace host
