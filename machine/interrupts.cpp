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

struct InterruptController final : PortDevice, PicRegisters {

  bool Claims(uint16_t port) const override { return port == 0x20 || port == 0x21; }
  void Out8(uint16_t port, uint8_t value) override {
    if (port == 0x21) {
      mask = value;
    } else if (value == 0x20) {
      inService = false;
      ++eoiCount;
    }
  }
  uint8_t In8(uint16_t port) override {
    if (port == 0x21) return mask;
    return uint8_t(requested ? 1 : 0);
  }
};

InterruptController Pic;
SNAPSHOT_DEVICE(Pic, PicRegisters);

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

void RaiseTimerIrq() { Pic.requested = true; }

bool DeliverPendingIrq() {
  if (!Pic.requested || Pic.inService || (Pic.mask & 1) || !InterruptFlag) return false;
  Pic.requested = false;
  Pic.inService = true;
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

bool TimerIrqInService() { return Pic.inService; }
uint64_t EndOfInterruptCount() { return Pic.eoiCount; }

void ResetInterrupts() {
  Vectors.fill(nullptr);
  InterruptFlag = true;
  Delivering = false;
  Pic = InterruptController{};
  AttachDevice(&Pic);
}

}  // namespace machine
