// The host of a song without a picture: the card's output goes to the sound
// device, paced on the device's consumption, or to a WAV file as fast as the
// machine allows.
#pragma once
#include <cstdint>
#include <vector>

#include "host/capture/wav_file.h"
#include "host/sdl/audio_device.h"
#include "machine/host.h"

namespace host {

class SongHost final : public machine::Host {
 public:
  // device: open, or nullptr for a run off the clock; wav: optional.
  SongHost(AudioDevice* device, WavWriter* wav) : device_(device), wav_(wav) {}
  void QueueAudio(const int16_t* samples, size_t frames) override;
  void WaitUntil(machine::Time t) override;
  bool Poll(std::vector<uint16_t>& keys) override;
  // The song goes on from virtual time t, somewhere else: what the device
  // still holds is dropped, and its next frame sounds t.
  void Restart(machine::Time t);

 private:
  AudioDevice* device_;
  WavWriter* wav_;
  machine::Time deviceTime_ = 0;   // the virtual time of the device's frame deviceFrame_
  int64_t deviceFrame_ = 0;
};

}  // namespace host
