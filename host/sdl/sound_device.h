// What the sound output needs of a sound device: a queue of samples and a
// count of those it has taken, which is the master clock of a run with
// sound. The SDL device is AudioDevice; a test puts in one whose consumption
// it sets by hand.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Opens the device at 44,100 Hz, stereo, 16-bit. False (with the reason in
  // error) when there is none.
  virtual bool Open(std::string& error) = 0;
  virtual bool IsOpen() const = 0;
  virtual void Queue(const int16_t* samples, size_t frames) = 0;
  // Drops what is queued and not yet taken; the consumed count goes on.
  virtual void Clear() = 0;
  // A paused device takes nothing: the master clock stops.
  virtual void Pause(bool paused) = 0;
  virtual int64_t QueuedFrames() const = 0;     // queued and not yet taken by the device
  virtual int64_t ConsumedFrames() const = 0;   // taken by the device since Open
  virtual double BufferSeconds() const = 0;     // the device's own buffer, taken before it is heard
  // Lets the queue play out (up to maxSeconds), then closes.
  virtual void Drain(double maxSeconds) = 0;
  virtual void Close() = 0;
};

}  // namespace host
