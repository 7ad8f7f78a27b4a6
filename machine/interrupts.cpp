#include "machine/interrupts.h"

#include <array>

#include "machine/ports.h"

namespace machine {

namespace {

std::array<InterruptHandler, 256> Vectors{};
bool InterruptFlag = true;
bool Delivering = false;
SNAPSHOT_STATE(Vectors);
SNAPSHOT_STATE(InterruptFlag);
SNAPSHOT_STATE(Delivering);

struct PicRegisters {
  bool requested = false;   // IRR bit 0
  bool inService = false;   // ISR bit 0
  uint8_t mask = 0;         // IMR
  uint64_t eoiCount = 0;
};

struct InterruptController final : PortDevice {
  PicRegisters r;

  bool Claims(uint16_t port) const override { return port == 0x20 || port == 0x21; }
  void Out8(uint16_t port, uint8_t value) override {
    if (port == 0x21) {
      r.mask = value;
    } else if (value == 0x20) {
      r.inService = false;
      ++r.eoiCount;
    }
  }
  uint8_t In8(uint16_t port) override {
    if (port == 0x21) return r.mask;
    return uint8_t(r.requested ? 1 : 0);
  }
};

InterruptController Pic;
SNAPSHOT_DEVICE(Pic);

}  // namespace

InterruptHandler GetVector(uint8_t n) { return Vectors[n]; }
void SetVector(uint8_t n, InterruptHandler handler) { Vectors[n] = handler; }

void Cli() { InterruptFlag = false; }
void Sti() { InterruptFlag = true; }
bool InterruptsEnabled() { return InterruptFlag; }

void CallAsInterrupt(InterruptHandler handler) {
  const bool saved = InterruptFlag;
  if (handler) handler();
  InterruptFlag = saved;
}

void Intr(uint8_t n) {
  const bool saved = InterruptFlag;
  InterruptFlag = false;
  if (Vectors[n]) Vectors[n]();
  InterruptFlag = saved;
}

void RaiseTimerIrq() { Pic.r.requested = true; }

bool DeliverPendingIrq() {
  if (!Pic.r.requested || Pic.r.inService || (Pic.r.mask & 1) || !InterruptFlag) return false;
  Pic.r.requested = false;
  Pic.r.inService = true;
  Delivering = true;
  try {
    Intr(8);
  } catch (...) {
    Delivering = false;
    throw;
  }
  Delivering = false;
  return true;
}

bool InHardwareInterrupt() { return Delivering; }

bool TimerIrqInService() { return Pic.r.inService; }
uint64_t EndOfInterruptCount() { return Pic.r.eoiCount; }

void ResetInterrupts() {
  Vectors.fill(nullptr);
  InterruptFlag = true;
  Delivering = false;
  Pic = InterruptController{};
  AttachDevice(&Pic);
}

}  // namespace machine
