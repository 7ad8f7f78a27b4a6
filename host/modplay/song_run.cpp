#include "host/modplay/song_run.h"

#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"

namespace host {

namespace {
constexpr machine::Time NotPlayed = -1;
constexpr size_t Rows = 64;
size_t RowIndex(uint8_t order, uint8_t row) { return order * Rows + (row & (Rows - 1)); }
}  // namespace

uint16_t StartSong(const std::vector<uint8_t>& module, bool card) {
  machine::ResetMachine();
  if (card) machine::AttachSoundCard();
  GusDetect();
  GusInit();
  PlayerReset();
  if (LoadModule(module.data(), uint16_t(module.size())) != LoadOk) return LoadError;
  MasterVolume = 15;
  PlayerStart();
  return LoadOk;
}

SongTicks::SongTicks() : first_(machine::TimerInterruptCount()) {}

SongTick SongTicks::Next() {
  // A running player raises RowTick on every tick; it becomes 1 on the tick
  // that processes a row (F00 on that row stops it afterwards).
  const bool running = Speed > 0;
  machine::WaitNextTick();
  SongTick t;
  t.number = machine::TimerInterruptCount() - first_;
  t.row = running && RowTick == 1;
  if (t.row) {
    const int row = CurrentOrder * 256 + CurrentRow;
    t.startsOver = row <= previousRow_;
    previousRow_ = row;
  }
  t.halted = Speed == 0;
  return t;
}

std::optional<SongMap> SongMap::Draw(const std::vector<uint8_t>& module) {
  if (StartSong(module, false) != LoadOk) return std::nullopt;
  SongMap map;
  map.firstPlayed_.assign(256 * Rows, NotPlayed);
  const machine::Time start = machine::Now();
  SongTicks ticks;
  for (;;) {
    const SongTick t = ticks.Next();
    if (t.startsOver) break;
    if (t.row) {
      const machine::Time at = machine::Now() - start;
      machine::Time& first = map.firstPlayed_[RowIndex(CurrentOrder, CurrentRow)];
      if (first == NotPlayed) first = at;
      if (map.orderStarts_.empty() || map.orderStarts_.back().order != CurrentOrder)
        map.orderStarts_.push_back({at, CurrentOrder, CurrentRow});
    }
    if (t.halted) break;
  }
  map.length_ = machine::Now() - start;
  return map;
}

std::optional<machine::Time> SongMap::FirstPlayed(uint8_t order, uint8_t row) const {
  const machine::Time t = firstPlayed_[RowIndex(order, row)];
  if (t == NotPlayed) return std::nullopt;
  return t;
}

size_t SongMap::OrderAt(machine::Time t) const {
  size_t i = 0;
  while (i + 1 < orderStarts_.size() && orderStarts_[i + 1].time <= t) ++i;
  return i;
}

}  // namespace host
