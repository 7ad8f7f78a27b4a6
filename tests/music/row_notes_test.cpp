/*
 * Checks what processing a row does to a channel: which voice registers are written, in what
 * order, and which channel fields change. Tests place cells, load and start the module with Begin
 * and step it with Ticks; at the starting speed of six, records 0, 6, 12 and 18 of a run are the
 * first ticks of rows 0 to 3. Channel c plays on voice c + 1. Sample addresses exist only once the
 * module is loaded, so expected writes are built after Begin.
 */
#include <gtest/gtest.h>

#include "machine/memory.h"
#include "tests/music/player_fixture.h"

namespace musictest {
namespace {

class RowNotes : public PlayerTest {};

// Note indexes 13 and 25 of finetune row 0, an octave apart and so half the period.
constexpr uint16_t C2 = 428, C3 = 214;

// The voice start of GusStartVoice: control 2, volume, frequency, the three
// addresses, control = mode.
std::vector<RegisterWrite> StartWrites(uint8_t voice, uint8_t mode, uint32_t start, uint32_t loopStart,
                                       uint32_t loopEnd, uint16_t frequency, uint16_t volume) {
  // The leading control write stops the voice, so the other registers change while it is at rest;
  // the closing one lets it run. Mode 8 loops and mode 0 plays once.
  return {{voice, 0x00, 2},
          {voice, 0x09, volume},
          {voice, 0x01, frequency},
          {voice, 0x0A, GusAddressHigh(start)},
          {voice, 0x0B, GusAddressLow(start)},
          {voice, 0x02, GusAddressHigh(loopStart)},
          {voice, 0x03, GusAddressLow(loopStart)},
          {voice, 0x04, GusAddressHigh(loopEnd)},
          {voice, 0x05, GusAddressLow(loopEnd)},
          {voice, 0x00, mode}};
}

// The pan register is written before the voice is stopped, so it goes in front of the whole start.
std::vector<RegisterWrite> PanThen(uint8_t voice, uint8_t pan, std::vector<RegisterWrite> rest) {
  rest.insert(rest.begin(), {voice, 0x0C, pan});
  return rest;
}

TEST_F(RowNotes, LoopingAndOneShotSamplesStartPastTheirTwoLeadBytes) {
  m.Cell(0, 0, 0, C2, 1);
  m.Cell(0, 0, 1, C3, 2);
  Begin();
  const uint32_t a1 = SampleAddress[1], a2 = SampleAddress[2];
  const std::vector<TickRecord> t = Ticks(1);
  // Repeat values are in words: start 10 and length 20 give the loop from byte 20 to byte 60. The
  // one-shot sample below has its loop start at its own start and its end at byte 100.
  std::vector<RegisterWrite> want = PanThen(1, 3, StartWrites(1, 8, a1 + 2, a1 + 20, a1 + 60, Freq(C2), Vol(40)));
  const std::vector<RegisterWrite> second =
      PanThen(2, 11, StartWrites(2, 0, a2 + 2, a2 + 2, a2 + 100, Freq(C3), Vol(30)));
  want.insert(want.end(), second.begin(), second.end());
  // The whole log is compared, so this also fixes that channel 0 is finished before channel 1
  // begins.
  EXPECT_EQ(t[0].writes, want);
  EXPECT_EQ(Channels[0].Period, C2);
  EXPECT_EQ(Channels[0].NoteIndex, 13);
  EXPECT_EQ(Channels[1].Sample, 2);
}

TEST_F(RowNotes, WhatACellWithoutANoteDoes) {
  struct Case {
    const char* name;
    uint8_t sample, effect, parameter;
    // A function and not a ready list, because SampleAddress is filled by Begin, after the table
    // of cases has been built.
    std::vector<RegisterWrite> (*want)();
  };
  // Row 0 always plays C-2 with sample 1 at volume 32 (C20); row 1 is the case.
  const Case cases[] = {
      {"an effect alone touches nothing", 0, 0x7, 0x12, [] { return std::vector<RegisterWrite>{}; }},
      {"the same sample restores its volume, no restart", 1, 0, 0,
       [] { return std::vector<RegisterWrite>{{1, 0x09, uint16_t(Vol(40))}}; }},
      {"another sample restarts at the channel's period", 2, 0, 0,
       [] {
         const uint32_t a = SampleAddress[2];
         return PanThen(1, 3, StartWrites(1, 0, a + 2, a + 2, a + 100, Freq(C2), Vol(30)));
       }},
      {"a sample number past the slots plays the empty slot 0", 0x33, 0, 0,
       [] {
         // Slot 0 has no length, so start, loop start and end are all the same address, with no
         // lead bytes skipped and volume 0.
         const uint32_t a = SampleAddress[0];
         return PanThen(1, 3, StartWrites(1, 0, a, a, a, Freq(C2), 0));
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    // Volume 32 differs from the sample's own 40, so that a restored volume can be told from one
    // left alone.
    m.Cell(0, 0, 0, C2, 1, 0xC, 0x20);
    m.Cell(0, 1, 0, 0, c.sample, c.effect, c.parameter);
    Begin();
    const std::vector<TickRecord> t = Ticks(7);
    EXPECT_EQ(t[6].writes, c.want()) << c.name;
  }
}

TEST_F(RowNotes, ToneportamentoNoteOnlySetsTheTarget) {
  m.Cell(0, 0, 0, C2, 1);
  m.Cell(0, 1, 0, C3, 0, 0x3, 0);
  m.Cell(0, 2, 0, 0, 0, 0, 0);
  m.Cell(0, 3, 0, 856, 2, 0x5, 0);   // with a new sample: restart at the old period
  Begin();
  std::vector<TickRecord> t = Ticks(7);
  // The slide has parameter 0 and no earlier speed to fall back on, so the period stays at C2 all
  // the way to row 3.
  EXPECT_EQ(t[6].Starts(1), 0);
  EXPECT_EQ(t[6].Of(1, 0x01), std::vector<uint16_t>{}) << "row 1 does not send a frequency on its first tick";
  EXPECT_EQ(t[6].Of(1, 0x09), std::vector<uint16_t>{uint16_t(Vol(40))});
  EXPECT_EQ(Channels[0].TargetPeriod, C3);
  EXPECT_EQ(Channels[0].Period, C2);
  EXPECT_EQ(Channels[0].NoteIndex, 25);
  // Five ticks finish row 1, six play row 2, and the twelfth is the first tick of row 3.
  t = Ticks(12);
  EXPECT_EQ(t[11].Starts(1), 1);
  // The start's frequency; the slide of 5xy follows on the same tick.
  EXPECT_EQ(t[11].Of(1, 0x01).front(), Freq(C2)) << "the old period";
  EXPECT_EQ(Channels[0].TargetPeriod, 856);
  EXPECT_EQ(Channels[0].Sample, 2);
}

TEST_F(RowNotes, NoteEffectsChangeHowTheNoteStarts) {
  struct Case {
    const char* name;
    uint8_t effect, parameter;
    int starts;             // on the row's first tick
    uint32_t startOffset;   // from SampleAddress
    // -1 stands for no volume write at all on the tick, the value Trace begins with.
    int32_t volume;         // the card volume of the start, or of the last volume write
  };
  // The offset is the parameter times 256, so 904 gives 1024 in a sample of 200 bytes. It replaces
  // the usual two lead bytes, which is why 900 starts at 0. C50 asks for volume 80 and is held to
  // 64.
  const Case cases[] = {
      {"904 starts 1024 in, past the sample's end", 0x9, 0x04, 1, 1024, Vol(40)},
      {"900 starts at the very first byte", 0x9, 0x00, 1, 0, Vol(40)},
      {"C50 starts at volume 64", 0xC, 0x50, 1, 2, Vol(64)},
      {"C20 starts at volume 32", 0xC, 0x20, 1, 2, Vol(32)},
      {"EC0 stops the voice instead", 0xE, 0xC0, 0, 0, 0},
      {"ED3 waits", 0xE, 0xD3, 0, 0, -1},
      {"ED0 starts at once", 0xE, 0xD0, 1, 2, Vol(40)},
  };
  for (const Case& c : cases) {
    SetUp();
    m.Cell(0, 0, 0, C2, 1, c.effect, c.parameter);
    Begin();
    const std::vector<TickRecord> t = Ticks(1);
    EXPECT_EQ(t[0].Starts(1), c.starts) << c.name;
    if (c.starts) {
      // The address is spread over two registers, so both halves are checked.
      const uint32_t a = SampleAddress[1] + c.startOffset;
      EXPECT_EQ(t[0].Of(1, 0x0A), std::vector<uint16_t>{GusAddressHigh(a)}) << c.name;
      EXPECT_EQ(t[0].Of(1, 0x0B), std::vector<uint16_t>{GusAddressLow(a)}) << c.name;
    }
    EXPECT_EQ(Trace(t, 1, 0x09).back(), c.volume) << c.name;
  }
  // EC0: the stop request and its silence, the volume write of the row, and
  // the cut of the tick effect on the same first tick.
  SetUp();
  m.Cell(0, 0, 0, C2, 1, 0xE, 0xC0);
  Begin();
  const std::vector<TickRecord> t = Ticks(1);
  EXPECT_EQ(t[0].Of(1, 0x00), (std::vector<uint16_t>{3, 3}));
  EXPECT_EQ(t[0].Of(1, 0x09), (std::vector<uint16_t>{0, uint16_t(Vol(40)), 0}));
}

TEST_F(RowNotes, PeriodsFromTheTableFollowTheFinetuneRawPeriodsPlayAsWritten) {
  // Sample 3 has finetune +1. Period 428 is in the table, so the note is looked up again in that
  // finetune's row and becomes 425; 300 is not in the table and is sent unchanged.
  m.Cell(0, 0, 0, C2, 3);
  m.Cell(0, 1, 0, 300, 0);
  m.Cell(0, 2, 0, 1010, 0);
  m.Cell(0, 3, 0, 5, 0);
  Begin();
  const std::vector<TickRecord> t = Ticks(19);
  EXPECT_EQ(t[0].Of(1, 0x01), std::vector<uint16_t>{uint16_t(Freq(425))}) << "finetune +1";
  EXPECT_EQ(t[6].Of(1, 0x01), std::vector<uint16_t>{uint16_t(Freq(300))});
  EXPECT_EQ(Channels[0].NoteIndex, 13) << "a raw period keeps the note index";
  // Raw periods are held to the range 20..1000: 1010 becomes 1000, and the 5 of the next row
  // becomes 20.
  EXPECT_EQ(t[12].Of(1, 0x01), std::vector<uint16_t>{uint16_t(Freq(1000))});
  EXPECT_EQ(t[18].Of(1, 0x01), std::vector<uint16_t>{uint16_t(Freq(20))});
  EXPECT_EQ(Channels[0].Period, 20);
}

TEST_F(RowNotes, ANewNoteResetsTheVibratoPositionUnlessBitTwoIsSet) {
  // 0 and 1 have bit 2 clear; 4, 5, 7 and 12 have it set.
  for (uint8_t waveform : {0, 1, 4, 5, 7, 12}) {
    SetUp();
    m.Cell(0, 0, 0, C2, 1, 0x4, 0x84);
    // Note and waveform share one cell, so the waveform must take effect before the note decides
    // on the reset.
    m.Cell(0, 1, 0, C3, 1, 0xE, uint8_t(0x40 | waveform));
    Begin();
    Ticks(6);
    // Six ticks of row 0 at speed 8. A position other than 0 is needed for the reset to show.
    ASSERT_EQ(Channels[0].VibratoPosition, 48);
    Ticks(1);
    EXPECT_EQ(Channels[0].VibratoPosition, waveform & 4 ? 48 : 0) << int(waveform);
  }
}

TEST_F(RowNotes, OpenCasesStayInsideTheTables) {
  // Arpeggio above the top note plays the top note; a raw period has no note
  // to move from and keeps its own pitch.
  m.Cell(0, 0, 0, Note(48), 1, 0x0, 0x37);
  // 300 matches no table period, so there is no note index to add 4 or 7 to.
  m.Cell(0, 0, 1, 300, 1, 0x0, 0x47);
  Begin();
  const std::vector<TickRecord> t = Ticks(6);
  const int32_t top = Freq(PeriodTable[0][48]), raw = Freq(300);
  // Index 48 is the last note, so both 48 + 3 and 48 + 7 are held at 48.
  EXPECT_EQ(Trace(t, 1, 0x01), (std::vector<int32_t>{top, top, top, top, top, top}));
  EXPECT_EQ(Trace(t, 2, 0x01), (std::vector<int32_t>{raw, raw, raw, raw, raw, raw}));
  EXPECT_EQ(t[1].Of(1, 0x01).size(), 1u) << "still sent every tick";
}

TEST_F(RowNotes, RowsWithoutAPatternBlockPlayAsEmptyRows) {
  // A load that ran out of memory after one pattern: order 1 has no block.
  m.songLength = 3;
  m.orders = {0, 1, 0};
  m.Cell(0, 0, 0, C2, 1);
  m.Cell(1, 0, 0, C3, 2, 0xF, 0x01);
  bytes = m.Bytes();
  while (machine::MaxAvail() >= 2 * 1536) machine::GetMem(1536);
  // The loop above ends with at least 1536 but less than 3072 bytes free, which is room for one
  // pattern block and not for two.
  ASSERT_EQ(LoadModule(bytes.data(), uint16_t(bytes.size())), LoadOutOfMemory);
  ASSERT_NE(Patterns[0], nullptr);
  ASSERT_EQ(Patterns[1], nullptr);
  // Begin cannot be used here, as it insists on a load without error.
  Start();
  // Row 63, so that the six empty ticks lead straight into order 2.
  RequestSongPosition(1, 63);
  const std::vector<TickRecord> t = Ticks(7);
  EXPECT_EQ(t[0].order, 1);
  EXPECT_EQ(Speed, 6) << "the missing pattern's F01 is not read";
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(t[i].writes.empty()) << i;
  EXPECT_EQ(t[6].order, 2);
  EXPECT_EQ(t[6].row, 0);
  EXPECT_EQ(t[6].Starts(1), 1) << "order 2 plays pattern 0 again";
}

TEST_F(RowNotes, OrdersAndRowsPastTheTablesPlayAsEmptyRows) {
  m.songLength = 1;
  m.Cell(0, 0, 0, C2, 1);
  Begin();
  // Between the start and the first tick nothing has moved the position yet:
  // a request here is played on that first tick.
  RequestSongPosition(200, 0);
  std::vector<TickRecord> t = Ticks(2);
  EXPECT_EQ(t[0].order, 200);
  EXPECT_TRUE(t[0].writes.empty());
  EXPECT_EQ(t[1].order, 0) << "back inside the song on the next tick";
  SetUp();
  m.Cell(0, 0, 0, C2, 1);
  Begin();
  // The order is valid this time and only the row is too high, past the 64 of a pattern.
  RequestSongPosition(0, 99);
  t = Ticks(1);
  EXPECT_EQ(t[0].row, 99);
  EXPECT_TRUE(t[0].writes.empty());
}

TEST_F(RowNotes, NoChannelsAfterARejectedModuleMeansNoCardWrites) {
  m.signature = "8CHN";
  m.Cell(0, 0, 0, C2, 1);
  bytes = m.Bytes();
  ASSERT_EQ(LoadModule(bytes.data(), uint16_t(bytes.size())), LoadTooManyChannels);
  ASSERT_EQ(ChannelCount, 0);
  Start();
  // 64 rows of six ticks and one tick more, which takes the position over the end of the pattern.
  const std::vector<TickRecord> t = Ticks(6 * 64 + 1);
  for (const TickRecord& r : t) ASSERT_TRUE(r.writes.empty());
  EXPECT_EQ(t[6].row, 1);
  EXPECT_EQ(t.back().order, 0) << "SongLength 0: every order is past the end";
  EXPECT_EQ(t.back().row, 0);
}

}  // namespace
}  // namespace musictest
