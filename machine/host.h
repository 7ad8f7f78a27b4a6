// What the emulated PC needs from the world outside it. The window, the
// capture files and the tests each provide one of these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/time.h"
#include "machine/vga.h"

namespace machine {

// ShowFrame, WaitUntil and Poll may throw Replay (machine/errors.h) to take
// the show elsewhere; the program lets it pass untouched.
class Host {
 public:
  virtual ~Host() = default;
  // A vertical retrace has ended: the frame the monitor shows from now on.
  virtual void ShowFrame(uint64_t retrace, Time t, const uint8_t* pixels, const Palette& dac) {
    (void)retrace, (void)t, (void)pixels, (void)dac;
  }
  // Sound card output: interleaved stereo 16-bit frames at 44,100 Hz, in order.
  virtual void QueueAudio(const int16_t* samples, size_t frames) { (void)samples, (void)frames; }
  // A real-time host sleeps until its master clock reaches t.
  virtual void WaitUntil(Time t) { (void)t; }
  // Keystrokes since the last call are appended; false ends the show early.
  virtual bool Poll(std::vector<uint16_t>& keys) {
    (void)keys;
    return true;
  }
  // The program's console text; false when it could not be written. It goes
  // to standard output unless the host puts it elsewhere.
  virtual bool Console(std::string_view text);
};

// The sound card, when one is fitted, renders its output up to a time.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual void RenderUpTo(Time t, std::vector<int16_t>& out) = 0;
};

// Sees what the clock does, for traces, and where the show may be resumed.
class Monitor {
 public:
  virtual ~Monitor() = default;
  virtual void OnTick() {}                       // after a timer interrupt returned
  virtual void OnFrame(uint64_t retrace) { (void)retrace; }   // at the end of a retrace
  virtual void OnEvent(std::string_view text) { (void)text; }
  // A scene's loop is at a place where the show could go on from a
  // snapshot (machine/clock.h: ResumePoint).
  virtual void OnResumePoint() {}
};

constexpr int AudioRate = 44100;

}  // namespace machine
