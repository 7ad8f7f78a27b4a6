// The sound device, through SDL's audio queue. Its consumption of samples is
// the master clock of a real-time run with sound.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct Sdl;

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device at 44,100 Hz, stereo, 16-bit. False (with the
  // reason in error) when there is none.
  bool Open(std::string& error);
  bool IsOpen() const { return device_ != 0; }
  void Queue(const int16_t* samples, size_t frames);
  // Drops what is queued and not yet taken; the consumed count goes on.
  void Clear();
  // A paused device takes nothing: the master clock stops.
  void Pause(bool paused);
  int64_t QueuedFrames() const;     // given to SDL and not yet taken by the device
  int64_t ConsumedFrames() const;   // taken by the device since Open
  double BufferSeconds() const;     // the device's own buffer
  // Lets the queue play out (up to maxSeconds), then closes.
  void Drain(double maxSeconds);
  void Close();

 private:
  const Sdl* sdl_ = nullptr;     // loaded by the first Open
  uint32_t device_ = 0;
  int64_t queued_ = 0;
  int bufferFrames_ = 0;
};

}  // namespace host
