#include "host/controller/rows_near.h"

#include <algorithm>

namespace host {

namespace {

bool SameCell(const PatternCell& a, const PatternCell& b) {
  return a.Period == b.Period && a.NoteIndex == b.NoteIndex && a.Sample == b.Sample && a.Effect == b.Effect &&
         a.Parameter == b.Parameter;
}

bool SameRow(const std::optional<SongRow>& a, const std::optional<SongRow>& b) {
  if (!a || !b) return !a && !b;
  return a->order == b->order && a->row == b->row &&
         std::equal(a->cells.begin(), a->cells.end(), b->cells.begin(), SameCell);
}

}  // namespace

RowsNear RowsNear::At(unsigned order, unsigned row) {
  RowsNear near;
  for (int i = 0; i < Count; ++i) near.rows[size_t(i)] = SongRowAt(order, int(row) + i - Around);
  return near;
}

bool RowsNear::operator==(const RowsNear& other) const {
  return std::equal(rows.begin(), rows.end(), other.rows.begin(), SameRow);
}

}  // namespace host
