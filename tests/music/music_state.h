// The music code's globals back in their empty state, for runs that follow
// one another in one process (the tests, the fuzzer).
#pragma once
#include <cstdint>

#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"

namespace musictest {

// What PlayerReset leaves alone but one run may have changed for the next.
inline void ForgetMusicState() {
  GusBase = GusNoCard;
  GusMapPorts();
  LoadError = 0;
  ChannelCount = SongLength = SampleCount = 0;
  PatternCount = 0;
  for (uint32_t& a : SampleAddress) a = 0;
  MasterVolume = 14;
  Speed = Tempo = 0;
  JumpPending = false;
  TimerDivisor = TimerAccumulator = 0;
}

}  // namespace musictest
