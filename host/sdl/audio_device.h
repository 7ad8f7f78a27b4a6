// The sound device, through SDL's audio queue.
#pragma once
#include "host/sdl/sound_device.h"

namespace host {

struct Sdl;

class AudioDevice final : public SoundDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The default device.
  bool Open(std::string& error) override;
  bool IsOpen() const override { return device_ != 0; }
  void Queue(const int16_t* samples, size_t frames) override;
  void Clear() override;
  void Pause(bool paused) override;
  int64_t QueuedFrames() const override;
  int64_t ConsumedFrames() const override;
  double BufferSeconds() const override;
  void Drain(double maxSeconds) override;
  void Close() override;

 private:
  const Sdl* sdl_ = nullptr;     // loaded by the first Open
  uint32_t device_ = 0;
  int64_t queued_ = 0;
  int bufferFrames_ = 0;
};

}  // namespace host
