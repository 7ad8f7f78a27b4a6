// The song's rows around the one a frame was made at, read from the
// player's song as the frame is made: a viewer shows them with that frame,
// which may come to the screen later, when the song has moved on or (at the
// closing) been let go.
#pragma once
#include <array>
#include <optional>

#include "music/song_rows.h"

namespace host {

struct RowsNear {
  static constexpr int Around = 4;               // rows before and after the one playing
  static constexpr int Count = 2 * Around + 1;
  std::array<std::optional<SongRow>, Count> rows{};   // row - Around to row + Around; none where the pattern has none

  // The rows around order:row of the song loaded, read without changing it.
  static RowsNear At(unsigned order, unsigned row);
  bool operator==(const RowsNear&) const = default;
};

}  // namespace host
