// What one viewer's session is: everything a pass of the show is powered on
// with, so that every replay of the session shows the same show.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/controller/show_target.h"
#include "host/controller/speed.h"
#include "host/controller/viewer_status.h"
#include "machine/machine.h"

namespace host {

struct Session {
  uint32_t seed = 0;                // drawn once a session: every replay shows the same show
  uint32_t timeOfDay = 0;           // BIOS ticks since midnight at power-on
  std::string dir = ".";            // the object files
  bool sound = true;                // a sound card is fitted
  std::optional<double> until;      // the show ends here, in show seconds
  std::optional<ShowTarget> from;   // the run starts here
  bool loop = false;                // start over after the end; with `until`, the part from `from` to there loops
  std::optional<FrameRange> range;  // or this part loops, as a viewer set it
  PlaySpeed speed = PlaySpeed::Normal;   // the pace a viewer plays it at
  int volume = 100;                 // the sound level the viewer set, in percent
  bool muted = false;
  unsigned channelsMuted = 0;       // the song's channels left out of the sound (--mute, and the viewer's keys)

  // What each pass of the session powers the machine on with.
  machine::PowerOnSettings Machine() const {
    machine::PowerOnSettings m;
    m.timeOfDay = timeOfDay;
    m.seed = seed;
    m.dir = dir;
    m.soundCard = sound;
    if (until) m.end = machine::FromSeconds(*until);
    return m;
  }
};

}  // namespace host
