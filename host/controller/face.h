// What the viewer core needs of a face: a window, a web page, capture files,
// or nothing. A face shows the frames and plays the sound it is given,
// listens to its user and queues what they ask for, and shows the status;
// it knows nothing of seeking, of the machine or of the controller.
//
// A face on the play clock (the window, the page) also gives the core its
// clocks: the sound output's count of what it has played, and the wall.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/controller/requests.h"
#include "host/controller/viewer_status.h"
#include "machine/vga.h"

namespace host {

class Face {
 public:
  virtual ~Face() = default;

  // The frame to show now.
  virtual void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) = 0;
  // The card's output, interleaved stereo at 44,100 Hz, continuous on the
  // play clock: sample k is heard at (k / 44100) seconds of play.
  virtual void Sound(const int16_t* samples, size_t frames) = 0;
  // What the user asked for since the last call, and the keystrokes that
  // go to the program.
  virtual void Listen(Requests& requests, std::vector<uint16_t>& keys) {
    (void)requests;
    (void)keys;
  }
  // The status changed: another frame, paused, the loop...
  virtual void Show(const ViewerStatus& status) { (void)status; }

  // --- On the play clock ---------------------------------------------------
  // A face off it (capture files, a fast pass) is given everything at once.
  virtual bool OnTheClock() const { return false; }
  // Seconds of sound the output has played (taken from its queue); nothing
  // when it plays none: the wall clock leads then.
  virtual std::optional<double> SoundPlayed() const { return std::nullopt; }
  // From played to heard: the output's own buffer.
  virtual double SoundLatency() const { return 0; }
  // The output waits for the user before it plays anything (a browser's
  // rule): the show holds on its first frame until then.
  virtual bool SoundWaits() const { return false; }
  // Drops what is queued and not yet played; the played count goes on.
  virtual void DropSound() {}
  virtual void PauseSound(bool paused) { (void)paused; }
  // How far ahead of the play clock the emulation runs, in seconds.
  virtual double Lead() const { return 0; }
  virtual double WallSeconds() const { return 0; }
  // Returns after at most that long, its events handled meanwhile.
  virtual void Nap(double seconds) { (void)seconds; }
  // With vertical sync: the display's refresh period and the wall time of a
  // refresh seen; a present appears at the next refresh.
  virtual double RefreshPeriod() const { return 0; }
  virtual std::optional<double> RefreshSeen() const { return std::nullopt; }
};

}  // namespace host
