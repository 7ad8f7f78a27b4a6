#include <gtest/gtest.h>

#include "driver/intro.h"
#include "gfx/tick_hook.h"
#include "machine/bios.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/interrupts.h"
#include "machine/timer.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

class TickHookTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    TickCount = 0;
    SavedTimerVector = nullptr;
    MasterVolume = 15;
    PlayerStart();
  }
  static void Interrupts(int n) {
    for (int i = 0; i < n; ++i) machine::WaitNextTick();
  }
};

TEST_F(TickHookTest, CountsEveryInterruptAndWraps) {
  InstallTickHook(TickHook);
  EXPECT_EQ(machine::DosGetVector(8), &TimerChain);
  EXPECT_EQ(machine::DosGetVector(TickHookVector), &TickHook);
  EXPECT_EQ(SavedTimerVector, &TimerInterrupt);
  Interrupts(50);
  EXPECT_EQ(TickCount, 50);
  EXPECT_EQ(RowTick, 50 % 6 == 0 ? 6 : 50 % 6) << "the player ticked too";
  TickCount = 65530;
  Interrupts(10);
  EXPECT_EQ(TickCount, 4);
}

TEST_F(TickHookTest, ASecondHoldsAboutFiftyTicks) {
  InstallTickHook(TickHook);
  machine::AdvanceTo(machine::Now() + machine::FromSeconds(1));
  EXPECT_NEAR(TickCount, 50, 1);
}

TEST_F(TickHookTest, AfterRemovalTheCountStandsAndThePlayerGoesOn) {
  InstallTickHook(TickHook);
  Interrupts(7);
  RemoveTickHook();
  EXPECT_EQ(machine::DosGetVector(8), &TimerInterrupt);
  EXPECT_EQ(machine::DosGetVector(TickHookVector), &TickHook) << "vector 99h is left as it is";
  Interrupts(12);
  EXPECT_EQ(TickCount, 7);
  EXPECT_EQ(CurrentRow, 3);
  PlayerStop();
  EXPECT_EQ(machine::DosGetVector(8), &machine::BiosTimerHandler);
}

// What the hook's procedure sees when it runs.
struct Seen {
  int calls = 0;
  bool interruptsOn = false;
  uint8_t rowTick = 0xFF;
};
Seen seen;

TEST_F(TickHookTest, TheProcedureRunsFirstWithInterruptsOff) {
  seen = {};
  InstallTickHook([] {
    ++seen.calls;
    seen.interruptsOn = machine::InterruptsEnabled();
    seen.rowTick = RowTick;
  });
  Interrupts(1);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_FALSE(seen.interruptsOn);
  EXPECT_EQ(seen.rowTick, 0) << "before the player's tick of the same interrupt";
  EXPECT_EQ(RowTick, 1);
}

TEST_F(TickHookTest, TheBiosClockStillGetsItsShareThroughTheChain) {
  InstallTickHook(TickHook);
  const uint64_t eoi = machine::EndOfInterruptCount();
  Interrupts(1000);
  EXPECT_EQ(machine::BiosClockCalls(), 1000u * 23863 / 65536);
  EXPECT_EQ(machine::EndOfInterruptCount() - eoi, 1000u);
}

TEST_F(TickHookTest, TakingOutLooksAtWhatIsInstalled) {
  InstallTickHook(TickHook);
  TakeOutHandlers();
  EXPECT_EQ(machine::DosGetVector(8), &machine::BiosTimerHandler);
  EXPECT_EQ(machine::TimerDivisor(), 65535u);
  // Nothing left to take out: a second call changes nothing.
  TakeOutHandlers();
  EXPECT_EQ(machine::DosGetVector(8), &machine::BiosTimerHandler);
}

TEST(Closing, AnEarlyEndBeforeThePlayerStartedLeavesTheTimerAlone) {
  machine::ResetMachine();
  ForgetMusicState();
  GusDetect();
  GusInit();
  PlayerReset();
  const uint64_t reprograms = machine::TimerReprogramCount();
  CloseDown();
  EXPECT_EQ(machine::DosGetVector(8), &machine::BiosTimerHandler);
  EXPECT_EQ(machine::TimerReprogramCount(), reprograms) << "no PlayerStop without PlayerStart";
  EXPECT_EQ(machine::TimerDivisor(), 65536u);
}

}  // namespace
}  // namespace musictest
