// The 8253/8254 interval timer, counter 0 (ports 40h and 43h). Each time the
// counter runs out it requests IRQ 0; the clock delivers it.
#pragma once
#include <cstdint>

#include "machine/time.h"

namespace machine {

constexpr uint32_t BiosTimerDivisor = 65536;

uint32_t TimerDivisor();          // 1..65536 (a programmed 0 counts 65536)
Time NextTimerTick();             // when counter 0 runs out next
void TimerTickFired();            // the clock has reached NextTimerTick()
uint64_t TimerReprogramCount();   // how often counter 0 got a new count

void ResetTimer();

}  // namespace machine
