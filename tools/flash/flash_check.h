// The flashes of a run of frames, counted as WCAG 2.3.1 counts them: in
// every one-second window (every run of 70 consecutive frames), the general
// flashes and the red flashes that cover a tile's area (tile_rule.h). Each
// point of the picture is followed on its own, and points count together
// when each flashes as often within the same second, in step or not, as
// the stripes of a moving wave are not. A run passes when no second holds
// more than three of either kind.
//
// Followed: the W3C's definitions of "general flash and red flash
// thresholds", "relative luminance" and "flash" in WCAG 2.x, and its
// "Understanding Success Criterion 2.3.1: Three Flashes or Below Threshold".
// The red flash is the definitions' "current working definition in the
// field" (Harding and Binnie). The exception for fine, balanced patterns
// such as a checkerboard is not taken: such a pattern counts as it flashes.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/flash/transition.h"

namespace flash {

constexpr int FramesPerSecond = 70;
constexpr int MostFlashesAllowed = 3;

// What a run holds of one kind of flash. Frames count from 0; -1 is none.
struct Tally {
  int most = 0;             // the most flashes over a tile in any one second
  int64_t mostEnds = -1;    // the last frame of the first second that holds that many
  // The seconds that hold more than three: the first frame of the first,
  // the last frame of the last.
  int64_t overFrom = -1, overTo = -1;
};

struct Report {
  Tally general, red;
};

bool Passes(const Report& report);

// One kind of flash over the last second: each point's movement, its
// transitions in the window, and which points made one in each of the
// window's frames.
struct Second {
  TransitionRule rule;
  std::vector<Swing> swings;
  std::vector<uint8_t> transitions;              // a point's, 0..FramesPerSecond
  std::vector<int64_t> atLeast;                  // [k]: points with k or more
  std::vector<std::vector<uint32_t>> madeOne;    // by frame % FramesPerSecond
  bool over = false;                             // the window holds more than three
  Tally tally;
};

// A run being checked.
struct FlashCheck {
  int width = 0, height = 0;
  int64_t frames = 0;   // added so far
  Second general, red;
  std::vector<uint8_t> last;   // the frame before, RGB
  std::vector<int32_t> scratch;
};

// Throws std::invalid_argument for a frame of no pixels.
FlashCheck StartCheck(int width, int height);

// The next frame of the run, 8-bit RGB, width x height x 3 bytes.
void AddFrame(FlashCheck& check, const uint8_t* rgb);

Report Result(const FlashCheck& check);

// The one-second window moved on by a frame: the transitions of the frame
// that leaves it go, those of `frame` (the points listed) come in.
struct Slid {
  bool in, out;   // any came in; any left
};
Slid SlideSecond(Second& second, int64_t frame, const std::vector<uint32_t>& made);

}  // namespace flash
