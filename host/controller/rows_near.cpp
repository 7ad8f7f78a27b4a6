#include "host/controller/rows_near.h"

namespace host {

RowsNear RowsNear::At(unsigned order, unsigned row) {
  RowsNear near;
  for (int i = 0; i < Count; ++i) near.rows[size_t(i)] = SongRowAt(order, int(row) + i - Around);
  return near;
}

}  // namespace host
