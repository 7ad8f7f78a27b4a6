#include "tools/flash/tile_rule.h"

#include <algorithm>

namespace flash {

Area FieldOf(int width, int height) { return {(width + 1) / 2, (height + 1) / 2}; }

int64_t TileArea(int width, int height) { return (int64_t(width) * height + 15) / 16; }

// A summed-area table of the points that qualify, then every field-sized
// window from it in four reads.
int64_t MostInAField(const uint8_t* transitions, int width, int height, int least, std::vector<int32_t>& sums) {
  const int stride = width + 1;
  sums.assign(size_t(stride) * (height + 1), 0);
  for (int y = 0; y < height; ++y) {
    int32_t row = 0;
    const uint8_t* in = transitions + size_t(y) * width;
    int32_t* above = &sums[size_t(y) * stride];
    int32_t* out = above + stride;
    for (int x = 0; x < width; ++x) {
      row += in[x] >= least;
      out[x + 1] = above[x + 1] + row;
    }
  }
  const Area field = FieldOf(width, height);
  int64_t most = 0;
  for (int y = 0; y + field.height <= height; ++y) {
    const int32_t* top = &sums[size_t(y) * stride];
    const int32_t* bottom = &sums[size_t(y + field.height) * stride];
    for (int x = 0; x + field.width <= width; ++x)
      most = std::max<int64_t>(most, bottom[x + field.width] - bottom[x] - top[x + field.width] + top[x]);
  }
  return most;
}

bool CoversATile(const uint8_t* transitions, int width, int height, int flashes, const std::vector<int64_t>& atLeast,
                 std::vector<int32_t>& scratch) {
  const int64_t tile = TileArea(width, height);
  const size_t least = size_t(2 * flashes);
  if (least >= atLeast.size() || atLeast[least] < tile) return false;
  return MostInAField(transitions, width, height, int(least), scratch) >= tile;
}

}  // namespace flash
