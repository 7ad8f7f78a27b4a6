// Fuzzing the module loader and the player: a module is loaded and played
// for a few hundred ticks on the emulated card, its output mixed at every
// retrace as it goes, with one song-position request on the way as the show
// makes them. The
// input is the module; the first bytes of its title, which the loader skips,
// give the tick, order and row of the request.
#include <cstdint>

#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"
#include "tests/music/music_state.h"

namespace {

constexpr int Ticks = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65535) return -1;   // the loader's stream counts in 16 bits
  machine::ResetMachine();
  musictest::ForgetMusicState();
  machine::AttachSoundCard();
  GusDetect();
  GusInit();
  PlayerReset();
  if (LoadModule(data, uint16_t(size)) == LoadOk) {
    const int requestTick = size > 0 ? data[0] : -1;
    // Any order of the list (the player wraps one past the song) and any row.
    const uint8_t order = size > 1 ? data[1] % 128 : 0, row = size > 2 ? data[2] % 64 : 0;
    MasterVolume = 15;
    PlayerStart();
    for (int tick = 0; tick < Ticks; ++tick) {
      if (tick == requestTick) RequestSongPosition(order, row);
      machine::WaitNextTick();
    }
    PlayerStop();
  }
  ReleasePatterns();
  GusSilenceAll();
  machine::FlushAudio();
  return 0;
}
