// The song's rows as the player has them loaded: for an order and a row,
// each channel's cell, read from the pattern data without changing
// anything, so that any host can show the rows around the one playing.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "music/module.h"
#include "music/player.h"

struct SongRow {
  unsigned order = 0, row = 0;
  std::array<PatternCell, ChannelTotal> cells{};
  bool operator==(const SongRow&) const = default;
};

// The row of the order's pattern; nothing where the player would play an
// empty row instead (a row outside 0..63, an order past the list, a pattern
// not loaded).
std::optional<SongRow> SongRowAt(unsigned order, int row);
// The rows from row - before to row + after of the order's pattern, in
// order, nothing where it has none.
std::vector<std::optional<SongRow>> RowsAround(unsigned order, int row, int before, int after);
