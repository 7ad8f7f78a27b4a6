// Power-on of the emulated PC: every device in its initial state.
#pragma once
#include <cstdint>

namespace machine {

// timeOfDay: BIOS ticks since midnight at power-on.
void ResetMachine(uint32_t timeOfDay = 0);

// BIOS ticks since midnight for the host's local time.
uint32_t HostTimeOfDay();

}  // namespace machine
