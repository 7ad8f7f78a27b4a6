// Where the run controller sends the show: a window, a web page, capture
// files, or nothing. An output turns frames and samples into pictures, sound
// and files; it knows nothing of seeking or of the machine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "machine/time.h"
#include "machine/vga.h"

namespace host {

// What a displayed frame is, for status lines and file names.
struct FrameInfo {
  uint64_t retrace = 0;     // the frame's number: frame-NNNNNN.png of a capture
  machine::Time time = 0;   // show time at which it is displayed
  int step = -1;            // timeline step that drew it, -1 before the first
  unsigned order = 0, row = 0;   // song position when it was displayed
};

class ShowOutput {
 public:
  virtual ~ShowOutput() = default;

  // A displayed frame. A real-time output shows it when its play clock
  // reaches `at` (seconds), which is when the sound queued for that moment is
  // heard; an output off the clock ignores `at`.
  virtual void Frame(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac) = 0;
  // The card's output, interleaved stereo at 44,100 Hz, continuous on the
  // play clock: sample k is heard at (k / 44100) seconds of play.
  virtual void Sound(const int16_t* samples, size_t frames) = 0;
  // Real time: returns when the play clock reaches `at`, handling the user's
  // requests meanwhile. Off the clock: returns at once.
  virtual void WaitUntil(double at) { (void)at; }
  // Keystrokes for the program since the last call; false ends the session.
  virtual bool Poll(std::vector<uint16_t>& keys) {
    (void)keys;
    return true;
  }
  // The show jumps elsewhere: what is queued for the old place is dropped.
  // Returns the play clock now, at which the next frame (the one landed on)
  // is due; show that frame at once, even while paused.
  virtual double Jump() { return 0; }
  // Paused: the play clock and the sound stop, the picture holds.
  virtual void Pause(bool paused) { (void)paused; }
  // While paused: returns after handling the user's requests of a moment.
  virtual void WaitWhilePaused() {}
  // The program's console text; false when it could not be written.
  virtual bool Console(std::string_view text);
};

}  // namespace host
