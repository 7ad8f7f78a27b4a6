/*
 * Plays small modules tick by tick and compares what each effect makes the player write to the
 * card. A test sets cells by pattern, row, channel, period, sample, effect and parameter, then
 * calls Begin and advances with Ticks; Trace and Of pick one register of voice 1, which plays
 * channel 0. At the usual speed a row lasts six ticks, so row r begins at index 6 * r. Cells have
 * to be in place before Begin, and SetUp is repeated wherever one test plays several modules.
 */
#include <gtest/gtest.h>

#include "machine/timer.h"
#include "tests/music/player_fixture.h"

namespace musictest {
namespace {

class Effects : public PlayerTest {};

constexpr uint16_t C2 = 428, C3 = 214;

struct TraceCase {
  const char* name;
  uint16_t period;   // row 0 of channel 0 plays this with sample 1 (volume 40)
  uint8_t effect, parameter;
  std::vector<int32_t> want;   // the register after each tick of the row
};

// Slides leave the row's first tick alone, so 102 makes five steps: 428 - 5 * 2 = 418. 1FF from
// 100 would reach -155 and is held at 20. E1x and E2x act once, on the first tick.
TEST_F(Effects, FrequencyOverTheSixTicksOfARow) {
  auto F = [](int p) { return Freq(p); };
  // 428 is note 13 in row 0 of the table, so 037 cycles through 13, 13 + 3 and 13 + 7.
  auto N = [](int n) { return Freq(PeriodTable[0][n]); };
  const TraceCase cases[] = {
      {"102 slides up from the second tick", C2, 0x1, 0x02, {F(428), F(426), F(424), F(422), F(420), F(418)}},
      {"202 slides down", C2, 0x2, 0x02, {F(428), F(430), F(432), F(434), F(436), F(438)}},
      {"1FF stops at period 20", 100, 0x1, 0xFF, {F(100), F(20), F(20), F(20), F(20), F(20)}},
      {"2FF stops at period 1000", 900, 0x2, 0xFF, {F(900), F(1000), F(1000), F(1000), F(1000), F(1000)}},
      {"037 arpeggio from the first tick", C2, 0x0, 0x37, {N(13), N(16), N(20), N(13), N(16), N(20)}},
      {"448 vibrato, sine, truncated", C2, 0x4, 0x48, {F(428), F(431), F(433), F(435), F(436), F(435)}},
      {"E11 is one period up at once", C2, 0xE, 0x11, {F(427), F(427), F(427), F(427), F(427), F(427)}},
      {"E21 one period down", C2, 0xE, 0x21, {F(429), F(429), F(429), F(429), F(429), F(429)}},
      {"E1F stops at 20 too", 30, 0xE, 0x1F, {F(20), F(20), F(20), F(20), F(20), F(20)}},
  };
  for (const TraceCase& c : cases) {
    SetUp();
    m.Cell(0, 0, 0, c.period, 1, c.effect, c.parameter);
    Begin();
    EXPECT_EQ(Trace(Ticks(6), 1, 0x01), c.want) << c.name;
  }
}

// The slide skips the first tick here too: A1F gives 40, 25, 10 and is then held at 0. EAx and EBx
// act at once, and C7F is limited from 127 to 64.
TEST_F(Effects, VolumeOverTheSixTicksOfARow) {
  auto V = [](int v) { return Vol(v); };
  const TraceCase cases[] = {
      {"A1F: the low nibble wins, 15 down a tick", C2, 0xA, 0x1F, {V(40), V(25), V(10), V(0), V(0), V(0)}},
      {"A20: 2 up a tick", C2, 0xA, 0x20, {V(40), V(42), V(44), V(46), V(48), V(50)}},
      {"AF0 stops at 64", C2, 0xA, 0xF0, {V(40), V(55), V(64), V(64), V(64), V(64)}},
      {"EA5 fine up", C2, 0xE, 0xA5, {V(45), V(45), V(45), V(45), V(45), V(45)}},
      {"EB5 fine down", C2, 0xE, 0xB5, {V(35), V(35), V(35), V(35), V(35), V(35)}},
      {"EC2 cuts on tick 3", C2, 0xE, 0xC2, {V(40), V(40), 0, 0, 0, 0}},
      {"C7F sets 64", C2, 0xC, 0x7F, {V(64), V(64), V(64), V(64), V(64), V(64)}},
  };
  for (const TraceCase& c : cases) {
    SetUp();
    m.Cell(0, 0, 0, c.period, 1, c.effect, c.parameter);
    Begin();
    EXPECT_EQ(Trace(Ticks(6), 1, 0x09), c.want) << c.name;
  }
  // The cut leaves the channel's own volume; EC0 silences on every tick.
  SetUp();
  m.Cell(0, 0, 0, C2, 1, 0xE, 0xC2);
  m.Cell(0, 1, 0, 0, 0, 0xE, 0xC0);
  Begin();
  std::vector<TickRecord> t = Ticks(12);
  EXPECT_EQ(Channels[0].Volume, 40);
  // Of lists the writes of one tick, so exactly one write of 0 is wanted on each tick of the
  // second row.
  for (int i = 6; i < 12; ++i) EXPECT_EQ(t[i].Of(1, 0x09), std::vector<uint16_t>{0}) << i;
}

// 5 - 15 is held at 0 and 62 + 15 = 77 at 64, each on the first tick of its row.
TEST_F(Effects, FineVolumeStaysInsideZeroTo64) {
  m.Cell(0, 0, 0, C2, 1, 0xC, 0x05);
  m.Cell(0, 1, 0, 0, 0, 0xE, 0xBF);
  m.Cell(0, 2, 0, 0, 0, 0xC, 0x3E);
  m.Cell(0, 3, 0, 0, 0, 0xE, 0xAF);
  Begin();
  const std::vector<int32_t> v = Trace(Ticks(24), 1, 0x09);
  EXPECT_EQ(v[6], Vol(0));
  EXPECT_EQ(v[18], Vol(64));
}

// 1xy, 2xy and 3xy skip the first tick and write five times; the others that change the pitch
// write six times. The 0 for Axy also shows that leaving a vibrato row writes no frequency.
TEST_F(Effects, HowOftenAnEffectActsInARowOfSix) {
  struct Case {
    uint8_t effect, parameter;
    size_t writes;   // frequency writes in the row without a note
  };
  const Case cases[] = {{0x1, 0x01, 5}, {0x2, 0x01, 5}, {0x3, 0x01, 5}, {0x4, 0x11, 6},
                        {0x5, 0x01, 6}, {0x6, 0x01, 6}, {0x0, 0x12, 6}, {0xA, 0x01, 0}};
  for (const Case& c : cases) {
    SetUp();
    m.Cell(0, 0, 0, C2, 1, 0x4, 0x11);   // leaves a vibrato memory for 6xy
    m.Cell(0, 1, 0, 0, 0, c.effect, c.parameter);
    Begin();
    const std::vector<TickRecord> t = Ticks(12);
    size_t n = 0;
    for (int i = 6; i < 12; ++i) n += t[i].Of(1, 0x01).size();
    EXPECT_EQ(n, c.writes) << std::hex << int(c.effect);
  }
}

// The note in a 3xy row is a target, not a new start: index 6 still shows 428. Five steps of 16
// give 348, and 300 goes on to 268. The last row climbs by 64 from 214 to 406 and stops at 428
// instead of 470.
TEST_F(Effects, TonePortamentoSlidesToTheTargetAndRemembersItsSpeed) {
  m.Cell(0, 0, 0, C2, 1);
  m.Cell(0, 1, 0, C3, 0, 0x3, 0x10);
  m.Cell(0, 2, 0, 0, 0, 0x3, 0x00);   // 300: on at the last speed
  m.Cell(0, 3, 0, 0, 0, 0x3, 0xFF);   // past the target: stops on it
  m.Cell(0, 4, 0, C2, 0, 0x3, 0x40);  // and back down in pitch
  Begin();
  const std::vector<int32_t> f = Trace(Ticks(30), 1, 0x01);
  auto F = [](int p) { return Freq(p); };
  EXPECT_EQ(std::vector<int32_t>(f.begin() + 6, f.begin() + 18),
            (std::vector<int32_t>{F(428), F(412), F(396), F(380), F(364), F(348),   //
                                  F(348), F(332), F(316), F(300), F(284), F(268)}));
  EXPECT_EQ(f[19], F(214));
  EXPECT_EQ(Channels[0].PortamentoSpeed, 0x40);
  EXPECT_EQ(std::vector<int32_t>(f.begin() + 24, f.end()),
            (std::vector<int32_t>{F(214), F(278), F(342), F(406), F(428), F(428)}));
}

// A zero nibble keeps its half of the memory: 45 followed by 70 gives 75, and 03 then gives 73.
TEST_F(Effects, VibratoRemembersSpeedAndDepthSeparately) {
  m.Cell(0, 0, 0, C2, 1, 0x4, 0x45);
  m.Cell(0, 1, 0, 0, 0, 0x4, 0x00);
  m.Cell(0, 2, 0, 0, 0, 0x4, 0x70);
  m.Cell(0, 3, 0, 0, 0, 0x4, 0x03);
  m.Cell(0, 4, 0, 0, 0, 0x6, 0x30);   // with a volume slide: the memory goes on
  Begin();
  const uint8_t want[] = {0x45, 0x45, 0x75, 0x73, 0x73};
  for (uint8_t w : want) {
    Ticks(6);
    EXPECT_EQ(Channels[0].VibratoMemory, w);
  }
  // The slide of 6xy acts on all six ticks, the first included, while Axy acts on five.
  EXPECT_EQ(Channels[0].Volume, 40 + 6 * 3);
}

// Row 0 only sets the waveform, so the vibrato of row 1 starts at position 0, at index 6. Settings
// 4 to 7 give the same pitch as 0 to 3, and 3 matches the sine here. Ramp: -63 * 15 / 64 = -14.8,
// kept as -14.
TEST_F(Effects, VibratoWaveformsAndTheirSettings) {
  struct Case {
    uint8_t setting;
    int32_t delta;   // at position 0 with depth 15
  };
  // Position 0: sine 0, ramp -63, square -64; x15/64 truncates toward zero.
  const Case cases[] = {{0, 0}, {1, -14}, {2, -15}, {3, 0}, {4, 0}, {5, -14}, {6, -15}, {7, 0}};
  for (const Case& c : cases) {
    SetUp();
    m.Cell(0, 0, 0, C2, 1, 0xE, uint8_t(0x40 | c.setting));
    m.Cell(0, 1, 0, 0, 0, 0x4, 0x1F);
    Begin();
    const std::vector<int32_t> f = Trace(Ticks(7), 1, 0x01);
    EXPECT_EQ(f[6], Freq(428 + c.delta)) << int(c.setting);
    EXPECT_EQ(Channels[0].VibratoWaveform, c.setting) << "the row set-up stores y as it is";
  }
}

// 448 ends its row on 435, and the empty row after it does not put 428 back.
TEST_F(Effects, AfterVibratoTheCardKeepsTheLastVibratoFrequency) {
  m.Cell(0, 0, 0, C2, 1, 0x4, 0x48);
  m.Cell(0, 1, 0, 0, 0, 0x0, 0x00);
  Begin();
  const std::vector<int32_t> f = Trace(Ticks(12), 1, 0x01);
  for (int i = 6; i < 12; ++i) EXPECT_EQ(f[i], Freq(435)) << i;
  EXPECT_EQ(Channels[0].Period, C2);
}

// Unlike after a vibrato, the row after an arpeggio writes the frequency of the channel's period
// again, once.
TEST_F(Effects, ArpeggioPitchIsRestoredAtTheNextRow) {
  m.Cell(0, 0, 0, C2, 1, 0x0, 0x37);
  Begin();
  const std::vector<TickRecord> t = Ticks(7);
  EXPECT_EQ(t[6].Of(1, 0x01), std::vector<uint16_t>{uint16_t(Freq(C2))});
}

TEST_F(Effects, RetriggerNoteDelayAndSampleOffset) {
  // E93 on a note row: restarts at + 2 on ticks 3 and 6.
  m.Cell(0, 0, 0, C2, 1, 0xE, 0x93);
  Begin();
  std::vector<TickRecord> t = Ticks(6);
  const uint32_t a = SampleAddress[1];
  const std::vector<uint16_t> restart = {GusAddressHigh(a + 2)};
  for (int i : {2, 5}) EXPECT_EQ(t[i].Of(1, 0x0A), restart) << i;
  for (int i : {1, 3, 4}) EXPECT_TRUE(t[i].writes.empty()) << i;

  // ED3 starts the note on tick 4 only, with its pan first.
  SetUp();
  m.Cell(0, 0, 0, C2, 1, 0xE, 0xD3);
  Begin();
  t = Ticks(6);
  const int starts[] = {0, 0, 0, 1, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i].Starts(1), starts[i]) << i;
  EXPECT_EQ(t[3].writes.front(), (RegisterWrite{1, 0x0C, 3}));
  EXPECT_EQ(t[3].Of(1, 0x01), std::vector<uint16_t>{uint16_t(Freq(C2))});
  EXPECT_EQ(t[3].Of(1, 0x09), std::vector<uint16_t>{uint16_t(Vol(40))});

  // 9xx without a note moves the playing voice.
  SetUp();
  m.Cell(0, 0, 0, C2, 1);
  m.Cell(0, 1, 0, 0, 0, 0x9, 0x04);
  Begin();
  t = Ticks(7);
  // Parameter 4 means 4 * 256 = 1024 bytes from the sample's address, without the + 2 of a
  // restart. Nothing but the position pair is written.
  EXPECT_EQ(t[6].writes, (std::vector<RegisterWrite>{{1, 0x0A, GusAddressHigh(a + 1024)},
                                                     {1, 0x0B, GusAddressLow(a + 1024)}}));
}

// E5F changes the sample's own finetune, so the next note, index 13, is looked up in row 15. A
// note writes the channel's pan before E8C writes its own, hence 3 and 12; the third note already
// starts with 12.
TEST_F(Effects, FinetuneAndPanSettingsLast) {
  m.Cell(0, 0, 0, C2, 1, 0xE, 0x5F);
  m.Cell(0, 1, 0, C2, 1, 0xE, 0x8C);
  m.Cell(0, 2, 0, C2, 1);
  Begin();
  std::vector<TickRecord> t = Ticks(13);
  EXPECT_EQ(SampleInfo[1].Finetune, 15);
  EXPECT_EQ(t[6].Of(1, 0x01), std::vector<uint16_t>{uint16_t(Freq(PeriodTable[15][13]))});
  EXPECT_EQ(t[6].Of(1, 0x0C), (std::vector<uint16_t>{3, 12}));
  EXPECT_EQ(t[12].Of(1, 0x0C), std::vector<uint16_t>{12});
}

// Up to 0x20 the parameter is the speed, above it the tempo, which is raised to at least 50. The
// tick rate is tempo * 2 / 5 in whole numbers: 126 gives 50 a second, as 125 does, and the timer
// clock of about 1.19 MHz over 50 is 23863. A tempo of 33 would need a divisor beyond 16 bits.
TEST_F(Effects, SpeedAndTempo) {
  struct Case {
    uint8_t parameter, speed, tempo;
    uint16_t divisor;
  };
  const Case cases[] = {{0x7E, 6, 126, 23863}, {0x20, 32, 125, 23863}, {0x21, 6, 50, 59659},
                        {0x01, 1, 125, 23863}, {0xFF, 6, 255, 11697},  {0x80, 6, 128, 23395}};
  for (const Case& c : cases) {
    SetUp();
    m.Cell(0, 0, 2, 0, 0, 0xF, c.parameter);
    Begin();
    Ticks(1);
    EXPECT_EQ(Speed, c.speed) << int(c.parameter);
    EXPECT_EQ(Tempo, c.tempo) << int(c.parameter);
    EXPECT_EQ(TimerDivisor, c.divisor) << int(c.parameter);
    EXPECT_EQ(machine::TimerDivisor(), c.divisor) << int(c.parameter);
  }
}

}  // namespace
}  // namespace musictest
