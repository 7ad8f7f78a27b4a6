#include "tools/flash/transition.h"

#include <cmath>

namespace flash {

namespace {

bool BigEnough(float change, const TransitionRule& rule) {
  return rule.strictly ? change > rule.least : change >= rule.least;
}

}  // namespace

Swing StartSwing(float value, bool qualifies) {
  Swing s;
  s.origin = s.extreme = value;
  s.originQualifies = s.extremeQualifies = qualifies;
  return s;
}

bool Follow(Swing& s, float value, bool qualifies, const TransitionRule& rule) {
  if (s.direction == 0) {
    if (value == s.origin) return false;
    s.direction = value > s.origin ? 1 : -1;
  } else if ((value - s.extreme) * float(s.direction) < 0) {
    if (!BigEnough(std::fabs(value - s.extreme), rule)) return false;   // a wobble
    // Back by enough: the extreme was a peak (or a valley), and a movement
    // the other way begins there.
    s.origin = s.extreme, s.originQualifies = s.extremeQualifies;
    s.direction = int8_t(-s.direction);
    s.counted = false;
  }
  s.extreme = value, s.extremeQualifies = qualifies;
  if (s.counted || !BigEnough(std::fabs(s.extreme - s.origin), rule)) return false;
  if (!s.originQualifies && !s.extremeQualifies) return false;
  s.counted = true;
  return true;
}

}  // namespace flash
