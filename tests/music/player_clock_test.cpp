/*
 * Checks when rows are processed, how the song position moves and how the timer is programmed.
 * Tests fill a module, load and start it with Begin, then step it in one of two ways: Ticks calls
 * the player directly, while Interrupt goes through the handler on vector 8 and so also exercises
 * the hand-over to the previous handler. The player keeps its state in globals, so a test that
 * starts several songs runs SetUp again before each.
 */
#include <gtest/gtest.h>

#include "machine/bios.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/timer.h"
#include "tests/music/player_fixture.h"

namespace musictest {
namespace {

class PlayerClock : public PlayerTest {
 protected:
  // One timer interrupt through the machine: vector 8 as installed.
  TickRecord Interrupt() {
    // Cleared first, so the record holds only what this interrupt wrote.
    card->Clear();
    machine::WaitNextTick();
    return {CurrentOrder, CurrentRow, card->writes};
  }
  // Row r of pattern p plays period 500 + r on channel 3, so the period
  // tells which row was processed last.
  void NumberRows(int p) {
    for (int r = 0; r < 64; ++r) m.Cell(p, r, 3, uint16_t(500 + r), 1);
  }
  // Period keeps its value over rows without a note, so this names the last numbered row even
  // several ticks later. It gives -1 until one has played, as the period of 0 left by the reset is
  // outside 500..563.
  static int PlayedRow() {
    const int r = Channels[3].Period - 500;
    return r >= 0 && r < 64 ? r : -1;
  }
};

using Position = std::pair<int, int>;

TEST_F(PlayerClock, AtSpeedSixRowsAreProcessedOnInterrupts1_7_13) {
  m.songLength = 2;
  m.orders = {0, 1};
  Begin();
  EXPECT_EQ(machine::GetVector(8), &TimerInterrupt);
  // The start tempo of 125 gives 50 ticks a second, and 1193182 / 50 rounds down to 23863.
  EXPECT_EQ(machine::TimerDivisor(), 23863u);
  std::vector<int> processed;
  std::vector<Position> seen;
  for (int i = 1; i <= 20; ++i) {
    Interrupt();
    // RowTick is 1 right after a tick that processed a row.
    if (RowTick == 1) processed.push_back(i);
    seen.push_back({CurrentOrder, CurrentRow});
    // With no break, jump or request waiting, the next position equals the one shown after every
    // tick.
    EXPECT_EQ(NextOrder, CurrentOrder);
    EXPECT_EQ(NextRow, CurrentRow);
  }
  EXPECT_EQ(processed, (std::vector<int>{1, 7, 13, 19}));
  EXPECT_EQ(seen[0], Position(0, 0));
  EXPECT_EQ(seen[5], Position(0, 0));
  EXPECT_EQ(seen[6], Position(0, 1));
  EXPECT_EQ(seen[12], Position(0, 2));
}

TEST_F(PlayerClock, AfterTheLastRowOfTheLastOrderTheSongStartsAgain) {
  m.songLength = 2;
  m.orders = {0, 1};
  m.Effect(0, 0, 0, 0xF, 0x01);   // one tick a row
  Begin();
  // At one row a tick, 64 rows of order 0 and 64 of order 1 fill records 0 to 127; the last two
  // records are the repeat.
  const std::vector<TickRecord> t = Ticks(130);
  EXPECT_EQ(Position(t[63].order, t[63].row), Position(0, 63));
  EXPECT_EQ(Position(t[64].order, t[64].row), Position(1, 0));
  EXPECT_EQ(Position(t[127].order, t[127].row), Position(1, 63));
  EXPECT_EQ(Position(t[128].order, t[128].row), Position(0, 0));
  EXPECT_EQ(Position(t[129].order, t[129].row), Position(0, 1)) << "speed 1 stays: F01 runs again";
}

TEST_F(PlayerClock, APatternBreakShowsItsTargetAtOnceAndPlaysItAtTheBoundary) {
  m.songLength = 3;
  m.orders = {0, 1, 2};
  NumberRows(1);
  m.Effect(0, 2, 0, 0xD, 0x15);
  Begin();
  // Three rows of six ticks. Records 0 to 11 are rows 0 and 1, record 12 processes the break in
  // row 2, and records 13 to 17 are the rest of that row. The digits of D15 are read as decimal,
  // hence row 15.
  std::vector<TickRecord> t = Ticks(18);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(t[i].order, 0) << i;
  EXPECT_EQ(Position(t[12].order, t[12].row), Position(0, 2)) << "the row with the break";
  for (int i = 13; i < 18; ++i) EXPECT_EQ(Position(t[i].order, t[i].row), Position(1, 15)) << i;
  EXPECT_TRUE(JumpPending);
  // The rest of row 2 still ran: no row of order 1 was processed yet.
  EXPECT_EQ(PlayedRow(), -1);
  // The 19th tick is the row boundary, where the pending target is played and the flag drops.
  t = Ticks(1);
  EXPECT_EQ(Position(t[0].order, t[0].row), Position(1, 15));
  EXPECT_EQ(PlayedRow(), 15) << "the target row itself, not the one after";
  EXPECT_FALSE(JumpPending);
  t = Ticks(6);
  EXPECT_EQ(Position(t[5].order, t[5].row), Position(1, 16));
  EXPECT_EQ(PlayedRow(), 16);
}

TEST_F(PlayerClock, BreakTargetsAndJumps) {
  struct Case {
    const char* name;
    std::vector<std::tuple<int, uint8_t, uint8_t>> effects;   // channel, effect, parameter on order 1 row 0
    Position after;   // the first row processed after it
  };
  // Break rows are decimal digits: D32 is row 32 of the next order. D70 asks for row 70, past row
  // 63, so it moves one order further and starts at row 0. Jumps are checked against the four
  // patterns and not the six orders, which is why B04 is refused although order 4 exists.
  const Case cases[] = {
      {"D32", {{0, 0xD, 0x32}}, {2, 32}},
      {"D70: past the pattern, on to the order after", {{0, 0xD, 0x70}}, {3, 0}},
      {"D00", {{0, 0xD, 0x00}}, {2, 0}},
      {"B03", {{0, 0xB, 0x03}}, {3, 0}},
      {"B then D: the later channel decides both", {{0, 0xB, 0x03}, {1, 0xD, 0x05}}, {2, 5}},
      {"D then B", {{0, 0xD, 0x05}, {1, 0xB, 0x03}}, {3, 0}},
      {"B to an order not below PatternCount is ignored", {{0, 0xB, 0x04}}, {1, 1}},
  };
  for (const Case& c : cases) {
    // Called by hand because the loop needs a fresh module and player for each case; gtest runs it
    // only once per test.
    SetUp();
    m.songLength = 6;
    m.orders = {0, 1, 2, 3, 1, 2};   // four patterns, six orders
    for (auto [ch, e, p] : c.effects) m.Effect(1, 0, ch, e, p);
    Begin();
    // Made before the first tick, so order 1 row 0 is itself the first row processed. Six ticks
    // use it up and the seventh plays the row that follows.
    RequestSongPosition(1, 0);
    Ticks(6);
    const std::vector<TickRecord> t = Ticks(1);
    EXPECT_EQ(Position(t[0].order, t[0].row), c.after) << c.name;
  }
}

TEST_F(PlayerClock, AForegroundRequestShowsAtOnceAndPlaysOnFromTheRowAfter) {
  m.songLength = 6;
  // Only order 4 uses the numbered pattern 1, so PlayedRow stays at -1 until a row of that order
  // has really run.
  m.orders = {0, 0, 0, 0, 1, 0};
  NumberRows(1);
  Begin();
  std::vector<TickRecord> t = Ticks(3);
  // Three ticks into row 0. The three left show 4:10 without playing it, and the boundary then
  // steps on to row 11. This differs from a break, whose target row is played.
  RequestSongPosition(4, 10);
  t = Ticks(3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Position(t[i].order, t[i].row), Position(4, 10)) << i;
  EXPECT_EQ(PlayedRow(), -1) << "the request itself plays nothing";
  t = Ticks(1);
  EXPECT_EQ(Position(t[0].order, t[0].row), Position(4, 11));
  EXPECT_EQ(PlayedRow(), 11);
  // From row 63 the next order follows.
  RequestSongPosition(4, 63);
  // Five ticks finish row 11 and the sixth is the boundary, which steps from row 63 into order 5.
  t = Ticks(6);
  EXPECT_EQ(Position(t[5].order, t[5].row), Position(5, 0));
}

TEST_F(PlayerClock, ARequestPastTheSongHoldsForOneTickThenOrderZero) {
  m.songLength = 3;
  m.orders = {0, 0, 0};
  Begin();
  Ticks(2);
  RequestSongPosition(5, 7);
  // These are ticks 3 to 5 of the first row, so no row boundary is involved: the order alone is
  // taken back to 0 and row 7 stays.
  const std::vector<TickRecord> t = Ticks(3);
  EXPECT_EQ(Position(t[0].order, t[0].row), Position(5, 7));
  EXPECT_EQ(Position(t[1].order, t[1].row), Position(0, 7));
  EXPECT_EQ(Position(t[2].order, t[2].row), Position(0, 7));
}

TEST_F(PlayerClock, SpeedZeroFreezesTheSongButRequestsStillMoveIt) {
  m.Cell(0, 0, 0, 428, 1, 0xF, 0x00);
  // A slide that would write a frequency on later ticks if tick effects still ran.
  m.Cell(0, 0, 1, 428, 1, 0x1, 0x01);
  m.Cell(0, 1, 0, 214, 2);
  Begin();
  std::vector<TickRecord> t = Ticks(1);
  EXPECT_EQ(Speed, 0);
  t = Ticks(20);
  for (const TickRecord& r : t) {
    EXPECT_EQ(Position(r.order, r.row), Position(0, 0));
    EXPECT_TRUE(r.writes.empty()) << "no tick effects either";
  }
  RequestSongPosition(0, 30);
  t = Ticks(5);
  for (const TickRecord& r : t) EXPECT_EQ(Position(r.order, r.row), Position(0, 30));
  // Still 1 after 26 ticks: at speed 0 the count within the row does not advance either.
  EXPECT_EQ(RowTick, 1);
}

TEST_F(PlayerClock, RequestsHoldInterruptsOffForBothBytes) {
  machine::Cli();
  RequestSongPosition(3, 4);
  EXPECT_FALSE(machine::InterruptsEnabled()) << "the caller's flag is kept";
  machine::Sti();
  RequestSongPosition(5, 6);
  EXPECT_TRUE(machine::InterruptsEnabled());
  // Order and row are two separate bytes. A timer interrupt between the two stores would see the
  // new order with the old row.
  EXPECT_EQ(SongPositionBytes[2], 5);
  EXPECT_EQ(SongPositionBytes[3], 6);
  EXPECT_EQ(&NextRow, &NextOrder + 1) << "adjacent, order first";
  EXPECT_EQ(&CurrentRow, &CurrentOrder + 1);
}

// Counter 0 programming, as the ports see it.
struct PitRecorder final : machine::PortDevice {
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  // Cleared by the first write made with interrupts on, and never set again.
  bool allWithInterruptsOff = true;
  bool Claims(uint16_t port) const override { return port == 0x40 || port == 0x43; }
  void Out8(uint16_t port, uint8_t value) override {
    writes.push_back({port, value});
    allWithInterruptsOff &= !machine::InterruptsEnabled();
  }
  uint8_t In8(uint16_t) override { return 0xFF; }
};

TEST_F(PlayerClock, TempoToTimerDivisor) {
  // The rate is tempo * 2 / 5 in whole ticks a second, and the divisor is 1193182 over that rate,
  // both rounded down. Tempo 128 gives 51 and 23395, while 125 to 127 all give 50 and 23863.
  // Tempos below 50 are raised to 50, which keeps the divisor within 16 bits.
  const std::pair<uint8_t, uint16_t> cases[] = {{125, 23863}, {126, 23863}, {127, 23863}, {128, 23395},
                                                {50, 59659},  {49, 59659},  {0, 59659},   {255, 11697},
                                                {200, 14914}, {133, 22512}};
  for (auto [tempo, divisor] : cases) {
    PitRecorder pit;
    machine::AttachDevice(&pit);
    SetTempo(tempo);
    machine::DetachDevice(&pit);
    EXPECT_EQ(TimerDivisor, divisor) << int(tempo);
    EXPECT_EQ(Tempo, tempo < 50 ? 50 : tempo);
    // Control word 0x36 selects counter 0, low byte then high byte, mode 3. The counter expects
    // the two data bytes in that order.
    const std::vector<std::pair<uint16_t, uint8_t>> want = {
        {0x43, 0x36}, {0x40, uint8_t(divisor)}, {0x40, uint8_t(divisor >> 8)}};
    EXPECT_EQ(pit.writes, want) << int(tempo);
    EXPECT_TRUE(pit.allWithInterruptsOff);
    EXPECT_TRUE(machine::InterruptsEnabled());
  }
}

TEST_F(PlayerClock, ThePreviousHandlerKeepsItsAverageRate) {
  for (uint8_t tempo : {125, 255, 50}) {
    SetUp();
    Begin();
    SetTempo(tempo);
    const uint32_t eoiBefore = uint32_t(machine::EndOfInterruptCount());
    const int n = 2000;
    for (int i = 0; i < n; ++i) Interrupt();
    // Each interrupt adds the divisor to a 16-bit accumulator, and the previous handler runs when
    // it overflows. At tempo 125, 2000 * 23863 / 65536 gives 728 calls, with 15792 left in the
    // accumulator.
    EXPECT_EQ(machine::BiosClockCalls(), uint64_t(n) * TimerDivisor / 65536) << int(tempo);
    EXPECT_EQ(machine::BiosTimeOfDay(), machine::BiosClockCalls());
    // Holds for interrupts passed on to the previous handler and for those kept back alike.
    EXPECT_EQ(machine::EndOfInterruptCount() - eoiBefore, uint64_t(n)) << "one end of interrupt each";
    EXPECT_EQ(TimerAccumulator, uint16_t(n * TimerDivisor));
  }
  // About 18.2 calls a second at 50 ticks a second.
  SetUp();
  Begin();
  // Ten seconds at the start tempo: 500 interrupts, and 500 * 23863 / 65536 is about 182.
  machine::AdvanceTo(machine::Now() + machine::FromSeconds(10));
  EXPECT_NEAR(double(machine::BiosClockCalls()), 182.0, 1.0);
  EXPECT_NEAR(double(machine::TimerInterruptCount()), 500.0, 1.0);
}

TEST_F(PlayerClock, StartAndStopSwapTheTimerHandlerAndRate) {
  Begin();
  EXPECT_EQ(machine::DosGetVector(8), &TimerInterrupt);
  EXPECT_EQ(PreviousTimerHandler, &machine::BiosTimerHandler);
  EXPECT_TRUE(machine::InterruptsEnabled());
  // Position serves here as a plain pair of channel and pan.
  const Position pans[] = {{0, 3}, {1, 11}, {2, 11}, {3, 3}};
  for (auto [c, pan] : pans) EXPECT_EQ(Channels[c].Pan, pan);
  EXPECT_EQ(Channels[0].Period, 428);
  EXPECT_EQ(Channels[0].Effect, NoEffect);
  PlayerStop();
  EXPECT_EQ(machine::DosGetVector(8), &machine::BiosTimerHandler);
  EXPECT_EQ(machine::TimerDivisor(), 65535u);
  EXPECT_EQ(TimerDivisor, 65535);
  // Only voices 1 to 4, those of the four loaded channels, are stopped, with two control writes
  // each; PlayerReset does it for all 14.
  for (uint8_t v = 1; v <= 14; ++v) EXPECT_EQ(card->WritesOf(v, 0x00).size(), v <= 4 ? 2u : 0u) << int(v);
  // Under the BIOS again: every tick is its clock.
  const uint64_t before = machine::BiosClockCalls();
  for (int i = 0; i < 5; ++i) machine::WaitNextTick();
  EXPECT_EQ(machine::BiosClockCalls() - before, 5u);
}

TEST_F(PlayerClock, ResetEmptiesEverythingAndSavesTheVector) {
  // Acknowledges the interrupt, so a tick that arrives while it is installed does not hold up
  // later ones.
  auto other = [] { machine::PortOut8(0x20, 0x20); };
  machine::DosSetVector(8, other);
  for (uint16_t& f : FrequencyTable) f = 1;
  OrderList[5] = 9;
  Channels[2].Volume = 3;
  Channels[2].Period = 999;
  SampleInfo[7].Address = 1234;
  // Only a non-null marker, to show that the slot is emptied.
  Patterns[3] = reinterpret_cast<PatternBlock*>(&m);
  // Eight bytes more than the reset clears, so that byte 32 can show where the clearing ends.
  for (uint32_t a = 0; a < 40; ++a) card->memory[a] = 0xEE;
  NextDramAddress = 999;
  DramBankBase = 0x40000;
  RequestSongPosition(3, 3);
  card->Clear();
  PlayerReset();
  EXPECT_EQ(FrequencyTable[5], 0);
  EXPECT_EQ(FrequencyTable[428], 194);
  EXPECT_EQ(OrderList[5], 0);
  EXPECT_EQ(Channels[2].Volume, 64);
  EXPECT_EQ(Channels[2].Period, 0);
  EXPECT_EQ(Channels[2].Pan, 7);
  EXPECT_EQ(SampleInfo[7].Address, 0u);
  EXPECT_EQ(Patterns[3], nullptr);
  for (uint32_t a = 0; a < 32; ++a) EXPECT_EQ(card->memory[a], 0) << a;
  EXPECT_EQ(card->memory[32], 0xEE);
  EXPECT_EQ(NextDramAddress, 16u);
  EXPECT_EQ(DramBankBase, 0u);
  EXPECT_EQ(NextOrder, 0);
  EXPECT_EQ(PreviousTimerHandler, machine::InterruptHandler(other));
  // Volumes of voices 1..14 to 0 first, then each voice stopped.
  std::vector<RegisterWrite> head(card->writes.begin(), card->writes.begin() + 14);
  for (uint8_t v = 1; v <= 14; ++v) EXPECT_EQ(head[v - 1], (RegisterWrite{v, 0x09, 0}));
  for (uint8_t v = 1; v <= 14; ++v) EXPECT_EQ(card->WritesOf(v, 0x00).size(), 2u) << int(v);
}

}  // namespace
}  // namespace musictest
