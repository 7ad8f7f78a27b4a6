// Where a flash is big enough to count. WCAG 2.3.1 lets flashes pass when
// those happening together cover no more than a quarter of any 10 degree
// field of view. The picture is taken as two by two such fields, so that a
// quarter of a field is a tile of a sixteenth of the frame (80x50 pixels of
// 320x200). Flashing pixels count together wherever they lie inside one
// field-sized window, at any position; a flash counts from a tile's area up,
// one pixel sooner than the letter of the rule, to be on the safe side.
#pragma once
#include <cstdint>
#include <vector>

namespace flash {

struct Area {
  int width, height;
};

// A field: half the frame's width and height.
Area FieldOf(int width, int height);

// A tile's area in pixels: a sixteenth of the frame, rounded up.
int64_t TileArea(int width, int height);

// The most points that have at least `least` transitions inside any one
// field; `scratch` is kept between calls to save its allocation.
int64_t MostInAField(const uint8_t* transitions, int width, int height, int least, std::vector<int32_t>& scratch);

// Whether `flashes` flashes cover a tile's area inside one field: the points
// with at least two transitions a flash do. `atLeast[k]` is how many points
// of the whole frame have k or more transitions, which mostly answers
// without a look at the points.
bool CoversATile(const uint8_t* transitions, int width, int height, int flashes, const std::vector<int64_t>& atLeast,
                 std::vector<int32_t>& scratch);

}  // namespace flash
