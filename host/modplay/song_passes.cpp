#include "host/modplay/song_passes.h"

#include "host/modplay/song_run.h"
#include "machine/clock.h"
#include "music/module.h"

namespace host {

std::optional<machine::Time> PassesLength(const std::vector<uint8_t>& module, int passes) {
  if (StartSong(module, false) != LoadOk) return std::nullopt;
  const machine::Time start = machine::Now();
  SongTicks ticks;
  for (int comeRound = 0;;) {
    const SongTick t = ticks.Next();
    if ((t.startsOver && ++comeRound >= passes) || t.halted) break;
  }
  return machine::Now() - start;
}

}  // namespace host
