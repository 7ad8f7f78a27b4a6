// The tick hook: a count of timer interrupts for scenes that move by time
// (the other pacing, beside the retrace wait), chained in front of whatever
// handler vector 8 holds.
#pragma once
#include <cstdint>

#include "machine/interrupts.h"

constexpr uint8_t TickHookVector = 0x99;

extern uint16_t TickCount;   // wraps; scenes read it and set it to 0
extern machine::InterruptHandler SavedTimerVector;

void InstallTickHook(machine::InterruptHandler procedure);
void RemoveTickHook();
// Vector 8 while the hook is installed.
void TimerChain();
// The procedure behind vector 99h: one more tick.
void TickHook();
