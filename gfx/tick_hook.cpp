#include "gfx/tick_hook.h"

#include "machine/dos.h"
#include "machine/state.h"

uint16_t TickCount;
machine::InterruptHandler SavedTimerVector;
SNAPSHOT_STATE(TickCount);
SNAPSHOT_STATE(SavedTimerVector);

// Vector 99h is set before vector 8 leads to the chain, so no tick can reach
// an unset vector.
void InstallTickHook(machine::InterruptHandler procedure) {
  SavedTimerVector = machine::DosGetVector(8);
  machine::DosSetVector(TickHookVector, procedure);
  machine::DosSetVector(8, TimerChain);
}

// Vector 99h keeps the procedure; nothing issues it once the chain is out.
void RemoveTickHook() { machine::DosSetVector(8, SavedTimerVector); }

// The user procedure first, then the saved handler, which acknowledges the
// interrupt controller.
void TimerChain() {
  machine::Intr(TickHookVector);
  machine::CallAsInterrupt(SavedTimerVector);
}

void TickHook() { ++TickCount; }
