// Virtual time of the emulated PC.
//
// One unit is 1/70 of a PIT input clock, so that both the timer (1,193,182 Hz
// divided by its divisor) and the 70 Hz vertical retrace fall on whole units.
#pragma once
#include <cstdint>

namespace machine {

using Time = int64_t;

constexpr int64_t PitHz = 1193182;                     // PIT input clock
constexpr int64_t FramesPerSecond = 70;                // mode 13h refresh
constexpr Time UnitsPerPitClock = FramesPerSecond;     // 70 units per PIT clock
constexpr Time UnitsPerSecond = PitHz * FramesPerSecond;
constexpr Time FramePeriod = PitHz;                    // units per displayed frame
// Vertical retrace: the last 2 of 449 scan lines of each frame.
constexpr Time RetraceLength = FramePeriod * 2 / 449;

constexpr double ToSeconds(Time t) { return double(t) / double(UnitsPerSecond); }
constexpr Time FromSeconds(double s) { return Time(s * double(UnitsPerSecond) + 0.5); }

// End of retrace n (n counts from 0): retrace 0 ends one frame after power-on.
constexpr Time RetraceEnd(uint64_t n) { return Time(n + 1) * FramePeriod; }

}  // namespace machine
