// A module on the emulated PC, one timer tick at a time, and the map of the
// song that a run to its end draws: its length, and when each row and order
// is first played.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/time.h"

namespace host {

// Resets the machine, loads the module (into the sound card's memory when a
// card is fitted) and starts the player. LoadOk, or the loader's error.
uint16_t StartSong(const std::vector<uint8_t>& module, bool card);

// What one tick of the player did.
struct SongTick {
  uint64_t number = 0;       // timer ticks since the player started, from 1
  bool row = false;          // it processed a row: CurrentOrder, CurrentRow
  // That row lies at or before the last one processed: the song has come
  // round (wrapped to order 0, or jumped back), and this row is not part of
  // its first pass.
  bool startsOver = false;
  bool halted = false;       // speed 0 after this tick: nothing more will change
};

// The player's ticks from its start on.
class SongTicks {
 public:
  SongTicks();
  SongTick Next();   // waits for the next timer interrupt

 private:
  uint64_t first_;
  int previousRow_ = -1;   // order × 256 + row of the last row processed
};

// Where a tick of the song ends a run off the clock: where it starts over or
// halts.
inline bool EndsSong(const SongTick& t) { return t.startsOver || t.halted; }

// A row of the song and the moment of its first tick, from the player's start.
struct SongPlace {
  machine::Time time = 0;
  uint8_t order = 0, row = 0;
};

// The song's first pass, from the start to where it ends a run off the clock.
class SongMap {
 public:
  // Plays the module through on a machine without a sound card (the rows do
  // not depend on it), as fast as the player allows, and leaves the machine
  // where the song ended. nullopt when it cannot be loaded.
  static std::optional<SongMap> Draw(const std::vector<uint8_t>& module);

  machine::Time Length() const { return length_; }
  // The first tick of a row, when the first pass plays it.
  std::optional<machine::Time> FirstPlayed(uint8_t order, uint8_t row) const;
  // The first row of each order the first pass reaches, in playing order.
  const std::vector<SongPlace>& OrderStarts() const { return orderStarts_; }
  // Of those, the last one that begins at or before t (the first when none).
  size_t OrderAt(machine::Time t) const;

 private:
  machine::Time length_ = 0;
  std::vector<machine::Time> firstPlayed_;   // by order × 64 + row; -1: not in the first pass
  std::vector<SongPlace> orderStarts_;
};

}  // namespace host
