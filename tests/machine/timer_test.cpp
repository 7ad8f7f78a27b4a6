/*
 * Programs the emulated interval timer through its ports, moves the machine clock and checks when
 * the timer interrupt arrives and how often. Each test starts from a machine reset, and the
 * handlers run while AdvanceTo or WaitNextTick moves time, so counts are read only after the move.
 * The handlers and the tests share Calls and Chained; SetUp clears only Calls, so Chained has to
 * be set before CountingHandler is installed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "machine/bios.h"
#include "machine/clock.h"
#include "machine/interrupts.h"
#include "machine/machine.h"
#include "machine/ports.h"
#include "machine/timer.h"

using namespace machine;

namespace {

// Command 36h selects channel 0 with low byte then high byte, so the order of the two data writes
// matters: 23863 goes out as 37h, then 5Dh.
void ProgramTimer(uint16_t divisor) {
  PortOut8(0x43, 0x36);
  PortOut8(0x40, uint8_t(divisor));
  PortOut8(0x40, uint8_t(divisor >> 8));
}

struct EventLog final : Monitor {
  std::vector<std::pair<Time, std::string>> events;
  void OnTick() override { events.emplace_back(Now(), "tick"); }
  void OnFrame(uint64_t) override { events.emplace_back(Now(), "frame"); }
};

int Calls = 0;
InterruptHandler Chained = nullptr;
// Sends no end of interrupt itself. The chained handler has to do it, or the count would stay at
// 1.
void CountingHandler() {
  ++Calls;
  CallAsInterrupt(Chained);
}
void HandlerWithoutEoi() { ++Calls; }

class Timer : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine();
    Calls = 0;
  }
};

}  // namespace

TEST_F(Timer, PowerOnRateIsTheBiosClock) {
  AdvanceTo(UnitsPerSecond);
  EXPECT_EQ(TimerInterruptCount(), uint64_t(PitHz / 65536));   // 18 in the first second
  EXPECT_EQ(BiosTimeOfDay(), 18u);
  EXPECT_EQ(EndOfInterruptCount(), 18u);
  AdvanceTo(3600 * UnitsPerSecond);
  EXPECT_EQ(TimerInterruptCount(), uint64_t(3600 * PitHz / 65536));   // 65543 in an hour
}

TEST_F(Timer, ReprogrammedDivisorCountsFromTheWrite) {
  struct Case {
    uint16_t divisor;
    uint32_t effective;
  };
  for (const Case c : {Case{23863, 23863}, Case{11697, 11697}, Case{0, 65536}, Case{65535, 65535}}) {
    ResetMachine();
    const Time written = 12345;
    AdvanceTo(written);
    ProgramTimer(c.divisor);
    EXPECT_EQ(TimerDivisor(), c.effective);
    // The period starts at the write and not at a tick of the old rate.
    EXPECT_EQ(NextTimerTick(), written + Time(c.effective) * UnitsPerPitClock);
    const uint64_t before = TimerInterruptCount();
    // The tenth tick falls exactly on the target time, so an event due at the end point has to be
    // delivered too.
    AdvanceTo(written + 10 * Time(c.effective) * UnitsPerPitClock);
    EXPECT_EQ(TimerInterruptCount() - before, 10u) << c.divisor;
  }
}

TEST_F(Timer, FiftyHertzGivesFiftyTicksASecond) {
  ProgramTimer(23863);
  AdvanceTo(UnitsPerSecond);
  EXPECT_EQ(TimerInterruptCount(), 50u);
}

TEST_F(Timer, TicksAndRetracesArriveInTimeOrderTickFirst) {
  EventLog log;
  SetMonitor(&log);
  // A divisor of 100 written 100 PIT clocks before the first retrace end puts
  // a tick exactly on it.
  AdvanceTo(RetraceEnd(0) - 100 * UnitsPerPitClock);
  ProgramTimer(100);
  AdvanceTo(RetraceEnd(3));
  SetMonitor(nullptr);
  ASSERT_GE(log.events.size(), 2u);
  for (size_t i = 1; i < log.events.size(); ++i) EXPECT_LE(log.events[i - 1].first, log.events[i].first);
  size_t frameAt = 0;
  while (log.events[frameAt].second != "frame") ++frameAt;
  // The checks below read the event before the first frame, so it must not be the first in the
  // log.
  ASSERT_GT(frameAt, 0u);
  EXPECT_EQ(log.events[frameAt].first, RetraceEnd(0));
  EXPECT_EQ(log.events[frameAt - 1].first, RetraceEnd(0));
  EXPECT_EQ(log.events[frameAt - 1].second, "tick");
}

TEST_F(Timer, HandlerChainsToTheBiosClock) {
  Chained = GetVector(8);
  SetVector(8, CountingHandler);
  AdvanceTo(UnitsPerSecond);
  EXPECT_EQ(Calls, 18);
  EXPECT_EQ(BiosTimeOfDay(), 18u);
}

TEST_F(Timer, NoFurtherTickUntilTheControllerIsAcknowledged) {
  SetVector(8, HandlerWithoutEoi);
  AdvanceTo(UnitsPerSecond);
  EXPECT_EQ(Calls, 1);
  EXPECT_TRUE(TimerIrqInService());
  // No tick can come while the last one is unacknowledged, so the wait throws instead of going on
  // for ever.
  EXPECT_THROW(WaitNextTick(), std::logic_error);
  PortOut8(0x20, 0x20);
  AdvanceTo(2 * UnitsPerSecond);   // the request latched meanwhile is taken at once
  // This second interrupt is not acknowledged either, so later ticks add nothing.
  EXPECT_EQ(Calls, 2);
}

TEST_F(Timer, MaskedInterruptsWaitForTheFlag) {
  Cli();
  AdvanceTo(UnitsPerSecond);
  EXPECT_EQ(TimerInterruptCount(), 0u);
  EXPECT_THROW(WaitNextTick(), std::logic_error);
  Sti();
  // The clock already stands here, so no time passes; the one interrupt counted is the request
  // held while the flag was off.
  AdvanceTo(UnitsPerSecond);
  EXPECT_EQ(TimerInterruptCount(), 1u);   // one request latched, not eighteen
}

TEST_F(Timer, WaitNextTickStopsAtTheTick) {
  ProgramTimer(23863);
  WaitNextTick();
  EXPECT_EQ(Now(), 23863 * UnitsPerPitClock);
  WaitNextTick();
  EXPECT_EQ(Now(), 2 * 23863 * UnitsPerPitClock);
  EXPECT_EQ(TimerInterruptCount(), 2u);
}

TEST_F(Timer, CounterCanBeLatchedAndRead) {
  ProgramTimer(1000);
  AdvanceTo(Now() + 250 * UnitsPerPitClock);
  PortOut8(0x43, 0x00);
  const int count = PortIn8(0x40) | PortIn8(0x40) << 8;
  // The counter runs down from the divisor: 1000 less 250 elapsed clocks.
  EXPECT_EQ(count, 750);
}
