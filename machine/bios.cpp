#include "machine/bios.h"

#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/state.h"

namespace machine {

namespace {
uint32_t TimeOfDay = 0;
uint64_t Calls = 0;
SNAPSHOT_STATE(TimeOfDay);
SNAPSHOT_STATE(Calls);
}

void BiosTimerHandler() {
  ++Calls;
  if (++TimeOfDay >= BiosTicksPerDay) TimeOfDay = 0;
  PortOut8(0x20, 0x20);
}

uint32_t BiosTimeOfDay() { return TimeOfDay; }
uint64_t BiosClockCalls() { return Calls; }

void ResetBios(uint32_t timeOfDay) {
  TimeOfDay = timeOfDay % BiosTicksPerDay;
  Calls = 0;
  SetVector(8, BiosTimerHandler);
}

}  // namespace machine
