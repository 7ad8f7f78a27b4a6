#include "music/song_rows.h"

#include <algorithm>

#include "music/channel_voice.h"

std::optional<SongRow> SongRowAt(unsigned order, int row) {
  if (row < 0) return std::nullopt;
  const PatternCell* cells = PatternRowCells(order, unsigned(row));
  if (!cells) return std::nullopt;
  SongRow r{order, unsigned(row), {}};
  std::copy_n(cells, ChannelTotal, r.cells.begin());
  return r;
}

std::vector<std::optional<SongRow>> RowsAround(unsigned order, int row, int before, int after) {
  std::vector<std::optional<SongRow>> rows;
  for (int r = row - before; r <= row + after; ++r) rows.push_back(SongRowAt(order, r));
  return rows;
}
