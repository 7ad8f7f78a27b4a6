// The host of a song without a picture: the card's output goes to the sound
// device, paced on the device's consumption; or, without a device, nowhere
// on the wall clock (a run that only prints its rows); or to a WAV file as
// fast as the machine allows.
#pragma once
#include <chrono>
#include <cstdint>
#include <vector>

#include "host/capture/wav_file.h"
#include "host/sdl/audio_device.h"
#include "machine/host.h"

namespace host {

class SongHost final : public machine::Host {
 public:
  // device: open, or nullptr; wav: optional. realTime: without a device,
  // on the wall clock rather than off the clock.
  SongHost(AudioDevice* device, WavWriter* wav, bool realTime);
  void QueueAudio(const int16_t* samples, size_t frames) override;
  void WaitUntil(machine::Time t) override;
  bool Poll(std::vector<uint16_t>& keys) override;
  // The song goes on from virtual time t, somewhere else: what the device
  // still holds is dropped, and its next frame sounds t.
  void Restart(machine::Time t);
  // The clock that paces the song stops, and goes on.
  void Pause(bool paused);

 private:
  using Clock = std::chrono::steady_clock;
  AudioDevice* device_;
  WavWriter* wav_;
  bool wallClock_;
  machine::Time deviceTime_ = 0;   // the virtual time of the device's frame deviceFrame_, or of wallStart_
  int64_t deviceFrame_ = 0;
  Clock::time_point wallStart_;
  Clock::time_point pausedAt_;
};

}  // namespace host
