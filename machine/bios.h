// The BIOS parts the intro meets: the clock interrupt that keeps the time of
// day (the handler vector 8 holds at power-on).
#pragma once
#include <cstdint>

namespace machine {

constexpr uint32_t BiosTicksPerDay = 0x1800B0;

void BiosTimerHandler();
uint32_t BiosTimeOfDay();     // ticks since midnight (0040:006Ch)
uint64_t BiosClockCalls();    // how often the handler ran since reset

// Power-on state: vector 8 leads to the BIOS clock, the time of day set
// from the host's clock.
void ResetBios(uint32_t timeOfDay);

}  // namespace machine
