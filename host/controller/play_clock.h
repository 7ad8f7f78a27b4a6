// The play clock, which the window, the page and modplay share: the sound
// output's count of what it has played leads, or the wall clock while there
// is no sound; it stops while paused, a jump drops what was queued for the
// old place, and a silent run that falls far behind (a stall) is taken up
// from where it is instead of racing to catch up. Frames wait for their
// sound in the pacer's queue.
#pragma once
#include "host/controller/face.h"
#include "host/controller/frame_pacer.h"
#include "host/sound_out.h"

namespace host {

class PlayClock {
 public:
  PlayClock(SoundOut& sound, const Clocks& clocks) : sound_(sound), clocks_(clocks) {}

  // Play seconds now.
  double Now() const;
  // Play seconds being heard now.
  double Heard() const;

  void Pause(bool paused);
  // Drops the frames and sound queued; the play seconds now, at which the
  // frame landed on is shown.
  double Jump();
  // Seconds until the emulation may go on to play time `at`.
  double Early(double at);
  // How long a nap that waits up to `seconds` on this clock takes.
  double Nap(double seconds) const;

  // A frame to show when its sound is heard.
  void Add(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac);
  // The newest frame due now, if one is; none while paused.
  const FramePacer::Frame* TakeDue();
  // Seconds until the next frame waiting is due; infinity when none waits.
  double UntilDue() const;
  const FramePacer::Frame* Newest() const { return frames_.Newest(); }
  bool Waiting() const { return !frames_.Empty(); }
  void Clear() { frames_.Clear(); }

 private:
  bool Silent() const { return !sound_.Played(); }

  SoundOut& sound_;
  const Clocks& clocks_;
  FramePacer frames_;
  double wallStart_ = -1;   // wall seconds at play time 0, for a silent run
  double pausedAt_ = -1;    // wall seconds when paused, or -1
};

}  // namespace host
