// Interrupt vector table, the interrupt flag and the interrupt controller.
#pragma once
#include <cstdint>

namespace machine {

// A handler that would end in IRET on the real machine.
using InterruptHandler = void (*)();

InterruptHandler GetVector(uint8_t n);
void SetVector(uint8_t n, InterruptHandler handler);

// CLI / STI. Hardware interrupts are only taken while the flag is set.
void Cli();
void Sti();
bool InterruptsEnabled();

// INT n: flags saved, interrupts off, handler called, flags restored by IRET.
void Intr(uint8_t n);
// PUSHF; CALL FAR handler: the handler runs with the flags as they are and its
// IRET pops them again.
void CallAsInterrupt(InterruptHandler handler);

// The 8259 interrupt controller at ports 20h/21h, as far as IRQ 0 goes:
// a timer request is latched, taken when the flag is set and nothing is in
// service, and stays in service until a non-specific EOI (20h to port 20h).
void RaiseTimerIrq();
bool DeliverPendingIrq();   // true when vector 8 ran
bool InHardwareInterrupt(); // while vector 8 runs for a delivered request
bool TimerIrqInService();
uint64_t EndOfInterruptCount();

// Called at each reset of the machine.
void ResetInterrupts();

}  // namespace machine
