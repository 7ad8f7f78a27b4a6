#include "machine/timer.h"

#include "machine/clock.h"
#include "machine/ports.h"

namespace machine {

namespace {

struct PitRegisters {
  uint32_t divisor = BiosTimerDivisor;
  Time next = BiosTimerDivisor * UnitsPerPitClock;
  // Access mode of counter 0 (1 low byte, 2 high byte, 3 low then high) and
  // which byte of a two-byte load comes next.
  uint8_t access = 3;
  bool highNext = false;
  uint16_t pending = 0;
  uint16_t latch = 0;
  bool latched = false, latchHighNext = false;
  uint64_t reprograms = 0;

  bool Valid() const { return divisor >= 1 && divisor <= 65536; }
};

struct IntervalTimer final : PortDevice, PitRegisters {
  bool Claims(uint16_t port) const override { return port >= 0x40 && port <= 0x43; }

  void Load(uint16_t count) {
    divisor = count ? count : 65536u;
    // A new count starts on the next input clock after it is written.
    next = Now() + Time(divisor) * UnitsPerPitClock;
    ++reprograms;
  }

  uint16_t Count() const {
    const Time left = next - Now();
    return uint16_t((left + UnitsPerPitClock - 1) / UnitsPerPitClock);
  }

  void Out8(uint16_t port, uint8_t value) override {
    if (port == 0x43) {
      if ((value >> 6) != 0) return;            // counters 1 and 2 are not wired to anything here
      const uint8_t mode = (value >> 4) & 3;
      if (mode == 0) {                          // counter latch command
        latch = Count();
        latched = true;
        latchHighNext = false;
        return;
      }
      access = mode;
      highNext = false;
      return;
    }
    if (port != 0x40) return;
    switch (access) {
      case 1: Load(value); break;
      case 2: Load(uint16_t(value << 8)); break;
      default:
        if (!highNext) {
          pending = value;
          highNext = true;
        } else {
          highNext = false;
          Load(uint16_t(pending | value << 8));
        }
    }
  }

  uint8_t In8(uint16_t port) override {
    if (port != 0x40) return 0xFF;
    const uint16_t c = latched ? latch : Count();
    if (!latchHighNext) {
      latchHighNext = true;
      return uint8_t(c);
    }
    latchHighNext = false;
    latched = false;
    return uint8_t(c >> 8);
  }
};

IntervalTimer Pit;
SNAPSHOT_DEVICE(Pit, PitRegisters);

}  // namespace

uint32_t TimerDivisor() { return Pit.divisor; }
Time NextTimerTick() { return Pit.next; }
void TimerTickFired() { Pit.next += Time(Pit.divisor) * UnitsPerPitClock; }
uint64_t TimerReprogramCount() { return Pit.reprograms; }

void ResetTimer() {
  Pit = IntervalTimer{};
  AttachDevice(&Pit);
}

}  // namespace machine
