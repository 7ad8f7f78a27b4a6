// What the viewer core needs of a face: a window, a web page, capture files,
// or nothing. A face shows the frames it is given, listens to its user and
// queues what they ask for, and shows the status; it knows nothing of
// seeking, of the machine, of the controller or of the sound, which has an
// output of its own (host/sound_out.h).
//
// A face on the play clock (the window, the page) also owns the clocks that
// the play clock reads besides the sound: the wall, and the display's
// refreshes.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/controller/requests.h"
#include "host/controller/viewer_status.h"
#include "machine/vga.h"

namespace host {

// The wall clock and its naps, and the display's refreshes.
class Clocks {
 public:
  virtual ~Clocks() = default;
  virtual double WallSeconds() const { return 0; }
  // Returns after at most that long, its events handled meanwhile; a face
  // may end it sooner when its user does something. A nap of 0 s is a turn:
  // the face handles what is waiting and returns.
  virtual void Nap(double seconds) { (void)seconds; }
  // How long the core may work before it gives the face a turn: its events
  // wait meanwhile (a page's). Longer work (the survey, a long replay) is
  // then done in slices of about this much. 0: as long as it needs.
  virtual double WorkSlice() const { return 0; }
  // With vertical sync: the display's refresh period and the wall time of a
  // refresh seen; a present appears at the next refresh.
  virtual double RefreshPeriod() const { return 0; }
  virtual std::optional<double> RefreshSeen() const { return std::nullopt; }
};

class Face : public Clocks {
 public:
  // The frame to show now.
  virtual void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) = 0;
  // What the user asked for since the last call, and the keystrokes that
  // go to the program.
  virtual void Listen(Requests& requests, std::vector<uint16_t>& keys) {
    (void)requests;
    (void)keys;
  }
  // The status changed: another frame, paused, the loop...
  virtual void ShowStatus(const ViewerStatus& status) { (void)status; }
  // The frame at the place last asked for (ViewerAction::Preview), made off
  // screen: shown over the picture while the user points there, never in
  // the frame on screen, its screenshot or a capture.
  virtual void ShowPreview(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
    (void)info, (void)pixels, (void)dac;
  }
  // A face on the play clock shows each frame when its sound is heard; one
  // off it (capture files, a fast pass) is given everything at once.
  virtual bool OnTheClock() const { return false; }
};

}  // namespace host
