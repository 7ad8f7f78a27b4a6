#include "tools/flash/flash_check.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "tools/flash/colour.h"
#include "tools/flash/tile_rule.h"

namespace flash {

namespace {

// A point's two measures for the two kinds of flash.
struct Measure {
  float luminance, red;
  bool darker, saturated;   // below 0.80; saturated red
};

Measure MeasureOf(const uint8_t* p) {
  const Linear c = LinearOf(p[0], p[1], p[2]);
  const auto luminance = float(RelativeLuminance(c));
  return {luminance, float(RedAmount(c)), luminance < DarkerBelow, IsSaturatedRed(c)};
}

Second StartSecond(const TransitionRule& rule, size_t points) {
  Second s;
  s.rule = rule;
  s.swings.resize(points);
  s.transitions.assign(points, 0);
  s.atLeast.assign(FramesPerSecond + 1, 0);
  s.atLeast[0] = int64_t(points);
  s.madeOne.resize(FramesPerSecond);
  return s;
}

void Count(Second& s, uint32_t point, int by) {
  uint8_t& n = s.transitions[point];
  if (by > 0) s.atLeast[size_t(n + 1)] += 1;
  else s.atLeast[size_t(n)] -= 1;
  n = uint8_t(n + by);
}

// A second can hold more flashes than the one before only where
// transitions came in, and fewer only where some left.
void Judge(Second& s, FlashCheck& check, int64_t frame, const Slid& slid) {
  const auto covers = [&](int flashes) {
    return CoversATile(s.transitions.data(), check.width, check.height, flashes, s.atLeast, check.scratch);
  };
  Tally& t = s.tally;
  if (slid.in)
    while (covers(t.most + 1)) t.most += 1, t.mostEnds = frame;
  if (slid.in || slid.out) s.over = t.most > MostFlashesAllowed && covers(MostFlashesAllowed + 1);
  if (!s.over) return;
  if (t.overFrom < 0) t.overFrom = std::max<int64_t>(0, frame - (FramesPerSecond - 1));
  t.overTo = frame;
}

}  // namespace

bool Passes(const Report& r) {
  return r.general.most <= MostFlashesAllowed && r.red.most <= MostFlashesAllowed;
}

FlashCheck StartCheck(int width, int height) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("a frame of no pixels");
  const size_t points = size_t(width) * size_t(height);
  return {width, height, 0, StartSecond(GeneralRule, points), StartSecond(RedRule, points),
          std::vector<uint8_t>(3 * points), {}};
}

Slid SlideSecond(Second& s, int64_t frame, const std::vector<uint32_t>& made) {
  std::vector<uint32_t>& slot = s.madeOne[size_t(frame % FramesPerSecond)];
  const Slid slid{!made.empty(), !slot.empty()};
  for (const uint32_t point : slot) Count(s, point, -1);
  slot = made;
  for (const uint32_t point : slot) Count(s, point, +1);
  return slid;
}

// A point that shows what it showed a frame ago leaves its movement as it
// was, so only the points that changed are followed.
void AddFrame(FlashCheck& check, const uint8_t* rgb) {
  const size_t points = check.general.swings.size();
  const bool first = check.frames == 0;
  std::vector<uint32_t> general, red;
  for (size_t i = 0; i < points; ++i) {
    const uint8_t* p = rgb + 3 * i;
    uint8_t* was = &check.last[3 * i];
    if (!first && p[0] == was[0] && p[1] == was[1] && p[2] == was[2]) continue;
    was[0] = p[0], was[1] = p[1], was[2] = p[2];
    const Measure m = MeasureOf(p);
    if (first) {
      check.general.swings[i] = StartSwing(m.luminance, m.darker);
      check.red.swings[i] = StartSwing(m.red, m.saturated);
      continue;
    }
    if (Follow(check.general.swings[i], m.luminance, m.darker, check.general.rule)) general.push_back(uint32_t(i));
    if (Follow(check.red.swings[i], m.red, m.saturated, check.red.rule)) red.push_back(uint32_t(i));
  }
  Judge(check.general, check, check.frames, SlideSecond(check.general, check.frames, general));
  Judge(check.red, check, check.frames, SlideSecond(check.red, check.frames, red));
  ++check.frames;
}

Report Result(const FlashCheck& check) { return {check.general.tally, check.red.tally}; }

}  // namespace flash
