/*
 * Loads modules built in memory and checks what ends up in the pattern blocks, the sample slots,
 * the heap and the fake card's memory. LoadModule reads the block as a stream in file order: the
 * header decides the number of samples and patterns, then come the patterns, then the samples,
 * which are uploaded one after another from NextDramAddress. It returns 0, or 1 for a refused
 * signature, 2 for an order above 127 and 3 when the heap runs out. Some tests call single steps
 * such as UploadSample directly, after setting the globals they read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "machine/memory.h"
#include "music/tables.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

class Loader : public MusicTest {};

// M.K. and M!K! load as 31 samples. The refused signatures return 1, with SampleCount already set
// to 31. Other text, 4CHN and FLT4 included, falls back to the 15-sample layout, and m.k. shows
// that case counts.
TEST_F(Loader, SignaturesDecideChannelsAndLayout) {
  struct Case {
    const char* signature;
    uint16_t error;
    uint8_t sampleCount;
  };
  const Case cases[] = {{"M.K.", 0, 31}, {"M!K!", 0, 31}, {"6CHN", 1, 31}, {"8CHN", 1, 31},
                        {"9CHN", 1, 31}, {"10CH", 1, 31}, {"16CH", 1, 31}, {"4CHN", 0, 15},
                        {"FLT4", 0, 15}, {"m.k.", 0, 15}};
  for (const Case& c : cases) {
    SetUp();
    TestModule m;
    m.signature = c.signature;
    m.songLength = 9;
    m.orders[0] = 1;
    std::vector<uint8_t> b = m.Bytes();
    // Before the load: marks that a rejected module must leave alone.
    ChannelCount = 77;
    SongLength = 55;
    OrderList[0] = 33;
    EXPECT_EQ(LoadModule(b.data(), uint16_t(b.size())), c.error) << c.signature;
    EXPECT_EQ(SampleCount, c.sampleCount) << c.signature;
    if (c.error) {
      EXPECT_EQ(ChannelCount, 77) << c.signature;
      EXPECT_EQ(SongLength, 55) << c.signature;
      EXPECT_EQ(OrderList[0], 33) << c.signature;
      EXPECT_EQ(Patterns[0], nullptr) << "nothing after the header is read";
      EXPECT_EQ(NextDramAddress, 16u);
      EXPECT_EQ(machine::MemAvail(), machine::HeapSize);
    } else {
      EXPECT_EQ(ChannelCount, 4) << c.signature;
      // A 31-sample module read as 15-sample finds other bytes at 470/472.
      if (c.sampleCount == 31) {
        EXPECT_EQ(SongLength, 9);
        EXPECT_EQ(PatternCount, 2);
      }
    }
  }
}

// A 15-sample header takes 20 + 15 * 30 + 2 + 128 = 600 bytes and has no signature. The 31-sample
// one has 16 more records of 30 bytes and four of signature, 1084 in all.
TEST_F(Loader, FifteenSampleModuleHasItsPatternsAt600) {
  TestModule m;
  m.signature = "";
  m.songLength = 2;
  m.orders = {0, 1};
  m.Cell(1, 5, 2, 428, 15, 0xC, 0x20);
  m.samples[14] = MakeSample(4, 0, 0, 40, 0, {1, 2, 3, 4, 5, 6, 7, 8});
  std::vector<uint8_t> b = m.Bytes();
  ASSERT_EQ(b.size(), 600u + 2 * 1024 + 8);
  ASSERT_EQ(Load(m), 0);
  EXPECT_EQ(SampleCount, 15);
  EXPECT_EQ(SongLength, 2);
  EXPECT_EQ(OrderList[1], 1);
  EXPECT_EQ(PatternCount, 2);
  // A row has four cells, so row 5, channel 2 is cell 22.
  const PatternCell& cell = Patterns[1]->Cells[5 * 4 + 2];
  EXPECT_EQ(cell.Period, 428);
  EXPECT_EQ(cell.NoteIndex, 13);
  EXPECT_EQ(cell.Sample, 15);
  EXPECT_EQ(cell.Effect, 0xC);
  EXPECT_EQ(cell.Parameter, 0x20);
  EXPECT_EQ(SampleInfo[15].Length, 8);
  EXPECT_EQ(SampleInfo[15].Volume, 40);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(card->memory[SampleAddress[15] + i], i + 1) << i;
  for (int n = 16; n < 32; ++n) EXPECT_EQ(SampleInfo[n].Length, 0) << n;
}

// The whole order table is searched, not only the three entries of the song: the highest number,
// 5, gives six patterns. Counting by the song length would give two, and pattern data would then
// be uploaded as the sample.
TEST_F(Loader, StrayOrderEntriesPastTheSongCountForPatternCount) {
  TestModule m;
  m.songLength = 3;
  m.orders[1] = 1;
  m.orders[100] = 5;
  // The last cell of each pattern carries the pattern's number, so one read short or out of order
  // shows up.
  for (int p = 0; p < 6; ++p) m.Cell(p, 63, 3, 0, uint8_t(p + 1), 0xF, uint8_t(p));
  m.samples[0] = MakeSample(2, 0, 0, 64, 0, {9, 8, 7, 6});
  ASSERT_EQ(Load(m), 0);
  EXPECT_EQ(PatternCount, 6);
  for (int p = 0; p < 6; ++p) {
    ASSERT_NE(Patterns[p], nullptr) << p;
    EXPECT_EQ(Patterns[p]->Cells[63 * 4 + 3].Parameter, p) << "patterns in file order";
  }
  EXPECT_EQ(Patterns[6], nullptr);
  // The stream stood at the first sample byte after the patterns.
  EXPECT_EQ(card->memory[SampleAddress[1]], 9);
  EXPECT_EQ(card->memory[SampleAddress[1] + 3], 6);
}

// NoteIndex is the place of the period in row 0 of the table, counted from 1, or 0 where nothing
// matches exactly: 56 is note 48, but 57 gives 0. Sample numbers keep all eight bits and periods
// twelve; neither is limited while decoding.
TEST_F(Loader, CellsDecodeWithNoteIndexFromRowZero) {
  struct Case {
    uint16_t period;
    uint8_t sample;
    uint8_t note;
  };
  const Case cases[] = {{0, 0, 0},     {856, 1, 1}, {428, 0x10, 13}, {113, 0x1F, 36},
                        {56, 2, 48},   {300, 3, 0}, {57, 4, 0},      {0xFFF, 0xFF, 0}};
  TestModule m;
  for (int i = 0; i < int(std::size(cases)); ++i) m.Cell(0, i, i % 4, cases[i].period, cases[i].sample, 0xE, 0x9A);
  ASSERT_EQ(Load(m), 0);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const PatternCell& cell = Patterns[0]->Cells[i * 4 + i % 4];
    EXPECT_EQ(cell.Period, cases[i].period) << i;
    EXPECT_EQ(cell.Sample, cases[i].sample) << i;
    EXPECT_EQ(cell.NoteIndex, cases[i].note) << i;
    EXPECT_EQ(NoteIndexOf(cases[i].period), cases[i].note) << i;
    EXPECT_EQ(cell.Effect, 0xE);
    EXPECT_EQ(cell.Parameter, 0x9A);
  }
}

// Records count in words, slots in bytes. A repeat at 90 for 20 words gives 180 to 220, and the
// end is cut to the length of 200. 0x8000 words are 65536 bytes, which wraps to 0.
TEST_F(Loader, SampleRecordsToLengthsAndLoops) {
  struct Case {
    uint16_t lengthWords, repeatStart, repeatLength;
    uint8_t finetune, volume;
    uint16_t length, loopStart, loopEnd;
    uint8_t wantFinetune, wantVolume;
  };
  const Case cases[] = {
      {100, 10, 20, 0, 64, 200, 20, 60, 0, 64},      // a loop inside the sample
      {100, 10, 1, 3, 30, 200, 0, 0, 3, 30},         // one word of repeat: no loop
      {100, 10, 0, 15, 0, 200, 0, 0, 15, 0},         // none at all
      {100, 90, 20, 8, 64, 200, 180, 200, 8, 64},    // past the end: loop end = length
      {100, 150, 20, 0, 64, 200, 300, 200, 0, 64},   // the loop start is not limited
      {100, 0, 2, 0, 64, 200, 0, 4, 0, 64},          // the shortest loop, two words
      {0x8000, 0, 0, 0, 64, 0, 0, 0, 0, 64},         // 32768 words do not fit 16 bits
      {100, 0, 0, 0x1F, 99, 200, 0, 0, 15, 64},      // only a finetune nibble; volume at most 64
  };
  TestModule m;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    m.samples[i] = MakeSample(c.lengthWords, c.repeatStart, c.repeatLength, c.volume, c.finetune);
  }
  bytes = m.Bytes();
  // Done step by step instead of through LoadModule: the header has to be in TransferBuffer before
  // it is parsed, and parsed before the sample records are decoded.
  StreamOpen(ModuleStream, bytes.data(), uint16_t(bytes.size()));
  StreamRead(ModuleStream, TransferBuffer, 1084);
  ParseHeader();
  SampleInfo[20].Address = 0x1234;   // addresses survive the decoding
  DecodeSampleHeaders();
  // Record i of the file becomes slot i + 1; slot 0 belongs to no sample.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const SampleSlot& s = SampleInfo[i + 1];
    EXPECT_EQ(s.Length, cases[i].length) << i;
    EXPECT_EQ(s.LoopStart, cases[i].loopStart) << i;
    EXPECT_EQ(s.LoopEnd, cases[i].loopEnd) << i;
    EXPECT_EQ(s.Finetune, cases[i].wantFinetune) << i;
    EXPECT_EQ(s.Volume, cases[i].wantVolume) << i;
  }
  EXPECT_EQ(SampleInfo[0].Length, 0);
  EXPECT_EQ(SampleInfo[20].Address, 0x1234u);
}

TEST_F(Loader, CardMemoryHoldsTwoZerosDataAndTheLoopByte) {
  TestModule m;
  m.samples[0] = MakeSample(4, 1, 2, 64, 0, {10, 11, 12, 13, 14, 15, 16, 17});   // loop 2..6
  m.samples[2] = MakeSample(3, 0, 0, 64, 0, {20, 21, 22, 23, 24, 25});            // one-shot
  // With 0xEE everywhere first, a 0 found later must have been written.
  for (uint32_t a = 0; a < 200; ++a) card->memory[a] = 0xEE;
  PlayerReset();
  ASSERT_EQ(Load(m), 0);
  for (uint32_t a = 0; a < 16; ++a) EXPECT_EQ(card->memory[a], 0) << "cleared by the reset";
  // Slot 0 (empty) at 16: two zeros; slot 1 data from 20.
  EXPECT_EQ(SampleAddress[0], 18u);
  EXPECT_EQ(SampleAddress[1], 20u);
  EXPECT_EQ(card->memory[18], 0);
  EXPECT_EQ(card->memory[19], 0);
  // Only seven of the eight data bytes are compared, because the eighth, at 27, is replaced by the
  // loop byte.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(card->memory[20 + i], 10 + i);
  // The loop start byte follows the data, and lands again one past the loop
  // end, on a byte a looping voice never reaches.
  EXPECT_EQ(card->memory[20 + 8], 12);
  EXPECT_EQ(card->memory[20 + 6 + 1], 12);
  // A looping sample takes length + 3, a one-shot length + 2, an empty slot 2.
  EXPECT_EQ(SampleAddress[2], 20u + 8 + 3);
  EXPECT_EQ(SampleAddress[3], SampleAddress[2] + 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(card->memory[SampleAddress[3] + i], 20 + i);
  // Slots 4 to 31 are 28 empty ones that take two zeros each.
  EXPECT_EQ(NextDramAddress, SampleAddress[3] + 6 + 2 * 28);
  EXPECT_EQ(SampleInfo[3].Address, SampleAddress[3]);
}

TEST_F(Loader, UploadInWholeTransferBuffersAndARemainder) {
  for (uint16_t length : {1, 4095, 4096, 4097, 8192, 8193}) {
    SetUp();
    std::vector<uint8_t> data(length);
    // i * 13 alone repeats every 256 bytes and would make the 4096-byte parts alike; i / 4096
    // tells them apart.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 13 + i / 4096);
    StreamOpen(ModuleStream, data.data(), length);
    SampleInfo[1].Length = length;
    std::memset(TransferBuffer, 0xCC, sizeof TransferBuffer);
    NextDramAddress = 100;
    UploadSample(1);
    ASSERT_EQ(SampleAddress[1], 102u);
    for (size_t i = 0; i < data.size(); ++i) ASSERT_EQ(card->memory[102 + i], data[i]) << length << " " << i;
    EXPECT_EQ(NextDramAddress, 102u + length);
    // The transfer buffer shows the last part read: a whole buffer, or the
    // remainder over the rest of the part before it.
    const uint16_t rest = length % 4096, lastStart = rest ? length - rest : length - 4096;
    for (uint16_t i = 0; i < 4096; ++i) {
      uint8_t want;
      if (i < (rest ? rest : 4096))
        want = data[lastStart + i];
      else
        want = length > 4096 ? data[lastStart - 4096 + i] : 0xCC;
      ASSERT_EQ(TransferBuffer[i], want) << length << " " << i;
    }
  }
}

// After the two zeros the data would begin at 0x3FE00, 512 bytes before the end of the bank. 512
// bytes fit exactly and stay; 513 move to 0x40000, and DramBankBase moves with them.
TEST_F(Loader, DataThatWouldStraddle256KiBMovesToTheNextBank) {
  struct Case {
    uint16_t length;
    uint32_t address, bank;
  };
  const Case cases[] = {{1000, 0x40000, 0x40000}, {512, 0x3FE00, 0}, {513, 0x40000, 0x40000}, {0, 0x3FE00, 0}};
  for (const Case& c : cases) {
    SetUp();
    std::vector<uint8_t> data(c.length, 0x42);
    StreamOpen(ModuleStream, data.data(), c.length);
    SampleInfo[4].Length = c.length;
    DramBankBase = 0;
    NextDramAddress = 0x3FDFE;
    card->memory[0x3FDFE] = card->memory[0x3FDFF] = 0xEE;
    UploadSample(4);
    EXPECT_EQ(SampleAddress[4], c.address) << c.length;
    EXPECT_EQ(DramBankBase, c.bank) << c.length;
    EXPECT_EQ(NextDramAddress, c.address + c.length) << c.length;
    EXPECT_EQ(card->memory[0x3FDFE], 0) << "the zeros stay where they were written";
    EXPECT_EQ(card->memory[0x3FDFF], 0);
  }
  // Once in the second bank, the test is against its end.
  SetUp();
  // 0x50002 already lies past the first bank, so a test against 0x40000 would move this sample;
  // against 0x80000 it stays.
  DramBankBase = 0x40000;
  NextDramAddress = 0x50000;
  SampleInfo[1].Length = 2000;
  std::vector<uint8_t> data(2000);
  StreamOpen(ModuleStream, data.data(), 2000);
  UploadSample(1);
  EXPECT_EQ(SampleAddress[1], 0x50002u);
}

// A module cut short is no error: the stream gives zeros for what is missing, and its position
// stops at the end of the block. In the last case 11 of the 16 sample bytes are there and five
// read as 0.
TEST_F(Loader, AShortModuleReadsAsZerosAndStillLoads) {
  TestModule m;
  m.orders[0] = 1;
  m.Cell(0, 0, 0, 428, 1);
  m.Cell(1, 0, 0, 214, 1);
  m.Cell(1, 40, 0, 214, 1);
  m.samples[0] = MakeSample(8, 0, 8);
  std::vector<uint8_t> full = m.Bytes();
  for (auto [cut, why] : {std::pair<size_t, const char*>{1084 + 1024 + 100, "inside pattern 1"},
                          {1000, "inside the header"},
                          {full.size() - 5, "inside the sample"}}) {
    SetUp();
    std::vector<uint8_t> b(full.begin(), full.begin() + long(cut));
    for (uint32_t a = 0; a < 4096; ++a) card->memory[a] = 0xEE;
    EXPECT_EQ(LoadModule(b.data(), uint16_t(b.size())), 0) << why;
    EXPECT_EQ(ModuleStream.Position, b.size()) << why;
    if (cut > 1084) {
      EXPECT_EQ(Patterns[1]->Cells[0].Period, 214) << why;
      EXPECT_EQ(Patterns[1]->Cells[40 * 4].Period, cut > 1084 + 1024 + 160 ? 214 : 0) << why;
      // The sample's missing bytes are zeros in card memory.
      const uint32_t a = SampleAddress[1];
      const size_t have = cut > 1084 + 2048 ? cut - 1084 - 2048 : 0;
      for (size_t i = have; i < 16; ++i) EXPECT_EQ(card->memory[a + i], 0) << why << " " << i;
    } else {
      // The signature lies at 1080, behind the cut at 1000, so it reads as zeros and the 15-sample
      // layout is taken.
      EXPECT_EQ(SampleCount, 15) << "no signature in reach";
    }
  }
}

TEST_F(Loader, StreamCopiesOnlyWhatTheBlockHolds) {
  const uint8_t block[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  MemoryStream s;
  StreamOpen(s, block, 10);
  uint8_t out[8];
  std::memset(out, 0xAA, sizeof out);
  StreamRead(s, out, 4);
  EXPECT_EQ(s.Position, 4);
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(out[4], 0xAA) << "nothing past the count";
  // Six bytes are left where eight are asked for: the last two become 0 and the position stops at
  // 10.
  StreamRead(s, out, 8);
  EXPECT_EQ(s.Position, 10);
  const uint8_t want[8] = {5, 6, 7, 8, 9, 10, 0, 0};
  EXPECT_EQ(0, std::memcmp(out, want, 8));
  StreamRead(s, out, 3);
  EXPECT_EQ(s.Position, 10);
  EXPECT_EQ(out[0], 0);
  StreamSeek(s, 2);
  EXPECT_EQ(s.Position, 2);
  // A seek past the end is held at the size of the block.
  StreamSeek(s, 65535);
  EXPECT_EQ(s.Position, 10);
  StreamOpen(s, block, 0);
  StreamRead(s, out, 8);
  EXPECT_EQ(out[7], 0);
}

// 128 stands in the last entry of the table and still fails the load, before memory is taken for a
// pattern. 127 is the highest number that gets past this check.
TEST_F(Loader, AnOrderAbove127IsRejectedBeforeAnyPattern) {
  TestModule m;
  m.orders[0] = 2;
  m.orders[127] = 128;
  std::vector<uint8_t> b = m.Bytes();
  EXPECT_EQ(LoadModule(b.data(), uint16_t(b.size())), 2);
  for (PatternBlock* p : Patterns) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(machine::MemAvail(), machine::HeapSize);
  EXPECT_EQ(NextDramAddress, 16u) << "no sample uploaded";
}

TEST_F(Loader, HeapExhaustionStopsTheLoadWithTheBlocksSoFarHeld) {
  for (uint8_t highest : {5, 127}) {
    SetUp();
    TestModule m;
    m.orders[3] = highest;
    m.samples[0] = MakeSample(4);
    std::vector<uint8_t> b = m.Bytes();
    // Leave room for three blocks and a little.
    const uint32_t room = 3 * 1536 + 1000;
    // GetMem takes a 16-bit size, so the heap is used up in pieces of at most 60000; the + 8
    // brings the largest free block below room. That is 5608 bytes: three blocks of 1536 and 1000
    // over, too little for a fourth.
    while (machine::MaxAvail() > room)
      machine::GetMem(uint16_t(std::min<uint32_t>(60000, machine::MaxAvail() - room + 8)));
    // Taken after the heap was filled, so the release has to give back just the blocks of the
    // load.
    const uint32_t before = machine::MemAvail();
    EXPECT_EQ(LoadModule(b.data(), uint16_t(b.size())), 3) << int(highest);
    // The count comes from the order table and is set although only three blocks are held.
    EXPECT_EQ(PatternCount, highest + 1);
    for (int p = 0; p < 3; ++p) EXPECT_NE(Patterns[p], nullptr) << p;
    for (int p = 3; p < PatternSlots; ++p) EXPECT_EQ(Patterns[p], nullptr) << p;
    EXPECT_EQ(NextDramAddress, 16u) << "no sample uploaded";
    ReleasePatterns();
    EXPECT_EQ(machine::MemAvail(), before);
  }
}

// Placement goes back to 16, so the next load starts over at the beginning of card memory.
TEST_F(Loader, ReleaseFreesTheBlocksAndForgetsThePlacement) {
  TestModule m;
  m.orders[0] = 3;
  m.samples[1] = MakeSample(2);
  ASSERT_EQ(Load(m), 0);
  const uint32_t address = SampleAddress[2];
  ReleasePatterns();
  for (PatternBlock* p : Patterns) EXPECT_EQ(p, nullptr);
  EXPECT_EQ(machine::MemAvail(), machine::HeapSize);
  EXPECT_EQ(NextDramAddress, 16u);
  EXPECT_EQ(DramBankBase, 0u);
  EXPECT_EQ(SampleInfo[2].Address, 0u);
  EXPECT_EQ(SampleInfo[2].Length, 0);
  EXPECT_EQ(SampleAddress[2], address) << "the player's copy stays";
}

}  // namespace
}  // namespace musictest
