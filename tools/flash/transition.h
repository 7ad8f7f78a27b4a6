// The transitions of one point of the picture over time. WCAG 2.x takes a
// transition as "the change between adjacent peaks and valleys" of the point's
// measure plotted against time, and a flash as a pair of opposing ones. A
// wobble smaller than the least change that counts does not turn the plot
// around: the peak or valley is where the measure has come back from by that
// much.
#pragma once
#include <cstdint>

namespace flash {

// What makes a change a transition: its size (at least `least`, or more
// than it when `strictly`), and that either end of it is a state that
// `Follow` is told qualifies.
struct TransitionRule {
  float least = 0;
  bool strictly = false;
};

// A general flash: changes of 10% or more of the largest relative luminance,
// where the darker side is below 0.80 (a state qualifies when its luminance is).
constexpr TransitionRule GeneralRule{0.1f, false};
constexpr float DarkerBelow = 0.8f;
// A red flash: changes of more than 20 in the red amount, to or from a
// saturated red (a state qualifies when it is saturated red).
constexpr TransitionRule RedRule{20.0f, true};

// The movement a point is in: where it began (the last peak or valley), the
// furthest it has gone since, which way, and whether it is a transition yet.
struct Swing {
  float origin = 0, extreme = 0;
  int8_t direction = 0;   // +1 up, -1 down, 0 before the first change
  bool originQualifies = false, extremeQualifies = false;
  bool counted = false;
};

// The point's first state.
Swing StartSwing(float value, bool qualifies);

// The point's next state; true when this makes the present movement a
// transition, which happens once a movement.
bool Follow(Swing& swing, float value, bool qualifies, const TransitionRule& rule);

}  // namespace flash
