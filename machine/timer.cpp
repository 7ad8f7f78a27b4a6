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

struct IntervalTimer final : PortDevice {
  PitRegisters r;

  bool Claims(uint16_t port) const override { return port >= 0x40 && port <= 0x43; }

  void Load(uint16_t count) {
    r.divisor = count ? count : 65536u;
    // A new count starts on the next input clock after it is written.
    r.next = Now() + Time(r.divisor) * UnitsPerPitClock;
    ++r.reprograms;
  }

  uint16_t Count() const {
    const Time left = r.next - Now();
    return uint16_t((left + UnitsPerPitClock - 1) / UnitsPerPitClock);
  }

  void Out8(uint16_t port, uint8_t value) override {
    if (port == 0x43) {
      if ((value >> 6) != 0) return;            // counters 1 and 2 are not wired to anything here
      const uint8_t mode = (value >> 4) & 3;
      if (mode == 0) {                          // counter latch command
        r.latch = Count();
        r.latched = true;
        r.latchHighNext = false;
        return;
      }
      r.access = mode;
      r.highNext = false;
      return;
    }
    if (port != 0x40) return;
    switch (r.access) {
      case 1: Load(value); break;
      case 2: Load(uint16_t(value << 8)); break;
      default:
        if (!r.highNext) {
          r.pending = value;
          r.highNext = true;
        } else {
          r.highNext = false;
          Load(uint16_t(r.pending | value << 8));
        }
    }
  }

  uint8_t In8(uint16_t port) override {
    if (port != 0x40) return 0xFF;
    const uint16_t c = r.latched ? r.latch : Count();
    if (!r.latchHighNext) {
      r.latchHighNext = true;
      return uint8_t(c);
    }
    r.latchHighNext = false;
    r.latched = false;
    return uint8_t(c >> 8);
  }
};

IntervalTimer Pit;
SNAPSHOT_DEVICE(Pit);

}  // namespace

uint32_t TimerDivisor() { return Pit.r.divisor; }
Time NextTimerTick() { return Pit.r.next; }
void TimerTickFired() { Pit.r.next += Time(Pit.r.divisor) * UnitsPerPitClock; }
uint64_t TimerReprogramCount() { return Pit.r.reprograms; }

void ResetTimer() {
  Pit = IntervalTimer{};
  AttachDevice(&Pit);
}

}  // namespace machine
