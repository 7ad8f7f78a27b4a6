/*
 * Checks the card routines against a fake card at two levels: the exact port log, with the
 * interrupt flag at each access, and the register writes decoded from it. The base and the port
 * numbers are globals, so each test starts by clearing them, attaches a card and lets GusDetect
 * fill them in before a voice operation is called. Clear then separates the traffic of the set-up
 * from that of the call under test. The frequency table is tested by itself, without a card.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "machine/interrupts.h"
#include "machine/machine.h"
#include "tests/music/fake_card.h"
#include "tests/music/music_fixture.h"

namespace musictest {
namespace {

using K = PortAccess::Kind;

class Gus : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::ResetMachine();
    ForgetMusicState();
  }
  // The bases a detection touched, in the order it first touched them.
  static std::vector<uint16_t> ProbedBases(const FakeCard& card) {
    std::vector<uint16_t> bases;
    for (const PortAccess& a : card.log) {
      // Bits 4 to 7 tell the bases apart, so 0x343 and 0x240 both count as 0x240.
      const uint16_t base = uint16_t(0x200 | (a.port & 0x0F0));
      if (std::find(bases.begin(), bases.end(), base) == bases.end()) bases.push_back(base);
    }
    return bases;
  }
};

TEST_F(Gus, DetectionProbesUpwardsAndStopsAtTheFirstCard) {
  for (uint16_t at : {0x210, 0x240, 0x270}) {
    // A base left by the last round would be taken as given, without a probe.
    ForgetMusicState();
    FakeCard card(at);
    GusDetect();
    EXPECT_EQ(GusBase, at);
    std::vector<uint16_t> want;
    for (uint16_t b = 0x210; b <= at; b += 0x10) want.push_back(b);
    EXPECT_EQ(ProbedBases(card), want) << std::hex << at;
    EXPECT_EQ(GusVoicePort, at + 0x102);
    EXPECT_EQ(GusRegisterPort, at + 0x103);
    EXPECT_EQ(GusDataLowPort, at + 0x104);
    EXPECT_EQ(GusDataHighPort, at + 0x105);
    EXPECT_EQ(GusDramPort, at + 0x107);
  }
}

TEST_F(Gus, WithoutACardEveryBaseIsProbedAndTheBaseStays200h) {
  FakeCard nobody(0);
  GusDetect();
  EXPECT_EQ(GusBase, GusNoCard);
  EXPECT_EQ(ProbedBases(nobody), (std::vector<uint16_t>{0x210, 0x220, 0x230, 0x240, 0x250, 0x260, 0x270}));
  // The voice operations go to the ports of 200h, where nothing answers.
  EXPECT_EQ(GusVoicePort, 0x302);
  // Only the start of the voice is to be in the log, not the seven probes before it.
  nobody.Clear();
  GusStartVoice(1, 8, 100, 200, 300, 1000, 2000);
  for (const PortAccess& a : nobody.log) EXPECT_EQ(a.port & 0x0F0, 0x000);
}

TEST_F(Gus, AGivenBaseIsTakenWithoutProbing) {
  FakeCard card(0x260);
  GusBase = 0x260;
  GusDetect();
  EXPECT_TRUE(card.log.empty());
  EXPECT_EQ(GusRegisterPort, 0x363);
}

// Register 4Ch is held at 0 for fourteen reads of base + 100h and then set to 1. 0xAA goes to
// address 0 and 0x55 to 0x100 before address 0 is read, so 0xAA has to come from memory and cannot
// be the last byte written.
TEST_F(Gus, ProbeResetsWritesTwoBytesAndReadsTheFirstBack) {
  FakeCard card(0x240);
  EXPECT_TRUE(GusProbe(0x240));
  EXPECT_EQ(GusBase, GusNoCard) << "the probe puts the base back";
  std::vector<PortAccess> want = {{K::Out8, 0x343, 0x4C, true}, {K::Out8, 0x345, 0, true}};
  for (int i = 0; i < 14; ++i) want.push_back({K::In8, 0x340, 0, true});
  auto poke = [&](uint16_t a, uint8_t v) {
    want.push_back({K::Out8, 0x343, 0x43, true});
    want.push_back({K::Out16, 0x344, a, true});
    want.push_back({K::Out8, 0x343, 0x44, true});
    want.push_back({K::Out8, 0x345, 0, true});
    want.push_back({K::Out8, 0x347, v, true});
  };
  want.push_back({K::Out8, 0x343, 0x4C, true});
  want.push_back({K::Out8, 0x345, 1, true});
  poke(0, 0xAA);
  poke(0x100, 0x55);
  want.push_back({K::Out8, 0x343, 0x43, true});
  want.push_back({K::Out16, 0x344, 0, true});
  want.push_back({K::Out8, 0x343, 0x44, true});
  want.push_back({K::Out8, 0x345, 0, true});
  want.push_back({K::In8, 0x347, 0xAA, true});
  EXPECT_EQ(card.log, want);
}

TEST_F(Gus, MemoryAddressIsSplitIntoLow16BitsAndBits16To23) {
  FakeCard card(0x240);
  GusBase = 0x240;
  // With the base given there is no probe, and card.writes holds the poke alone.
  GusDetect();
  GusPoke(0xABCDE, 0x5A);
  EXPECT_EQ(card.memory[0xABCDE], 0x5A);
  EXPECT_EQ(card.writes, (std::vector<RegisterWrite>{{0, 0x43, 0xBCDE}, {0, 0x44, 0x0A}}));
  card.memory[0x12345] = 0x77;
  EXPECT_EQ(GusPeek(0x12345), 0x77);
}

// Unlike the voice operations, the whole sequence runs with interrupts on. The complete log is
// compared, so one delay more or a changed order fails. The loop covers voices 1 to 14 and leaves
// voice 0 alone.
TEST_F(Gus, InitResetsTheCardForFourteenVoices) {
  FakeCard card(0x240);
  GusDetect();
  card.Clear();
  GusInit();
  std::vector<PortAccess> want;
  auto out8 = [&](uint16_t port, uint8_t v) { want.push_back({K::Out8, port, v, true}); };
  auto reg8 = [&](uint8_t r, uint8_t v) {
    out8(0x343, r);
    out8(0x345, v);
  };
  auto reg16 = [&](uint8_t r, uint16_t v) {
    out8(0x343, r);
    want.push_back({K::Out16, 0x344, v, true});
  };
  auto delay = [&] {
    for (int i = 0; i < 7; ++i) want.push_back({K::In8, 0x340, 0, true});
  };
  out8(0x240, 3);
  reg8(0x4C, 1);
  delay();
  reg8(0x4C, 0);
  delay();
  reg8(0x4C, 1);
  delay();
  reg8(0x4C, 7);
  reg8(0x0E, 0xCD);
  delay();
  out8(0x240, 1);
  reg8(0x4C, 7);
  for (uint8_t v = 1; v <= 14; ++v) {
    out8(0x342, v);
    reg8(0x00, 2);
    reg8(0x0D, 2);
    reg16(0x0A, 0);
    reg16(0x0B, 0);
    reg16(0x09, 0);
  }
  EXPECT_EQ(card.log, want);
}

class GusVoice : public Gus {
 protected:
  void SetUp() override {
    Gus::SetUp();
    // The card has to be attached before GusDetect, which finds it by probing; Clear then drops
    // the probe from the log.
    card = std::make_unique<FakeCard>(0x240);
    GusDetect();
    card->Clear();
  }
  // Every access from the voice select on ran with interrupts off, and they
  // are on again afterwards.
  void ExpectInterruptsHeldOff() const {
    // With an empty log the loop below would pass without proving anything.
    ASSERT_FALSE(card->log.empty());
    for (const PortAccess& a : card->log) EXPECT_FALSE(a.interruptsOn) << std::hex << a.port;
    EXPECT_TRUE(machine::InterruptsEnabled());
  }
  std::unique_ptr<FakeCard> card;
};

// Control 2 is written first and the caller's control last, once volume, frequency and addresses
// are in place. For a + 2 = 0x2347 the two parts are 0x46 and 0x47 << 9 = 0x8E00.
TEST_F(GusVoice, StartVoiceProgramsEverythingThenRuns) {
  const uint32_t a = 0x2345;
  GusStartVoice(3, 8, a + 2, a + 24, a + 56, 194, 53700);
  ExpectInterruptsHeldOff();
  auto hi = [](uint32_t x) { return uint16_t((x >> 7) & 0x1FFF); };
  auto lo = [](uint32_t x) { return uint16_t((x & 0x7F) << 9); };
  EXPECT_EQ(card->writes, (std::vector<RegisterWrite>{{3, 0x00, 2},
                                                      {3, 0x09, 53700},
                                                      {3, 0x01, 194},
                                                      {3, 0x0A, hi(a + 2)},
                                                      {3, 0x0B, lo(a + 2)},
                                                      {3, 0x02, hi(a + 24)},
                                                      {3, 0x03, lo(a + 24)},
                                                      {3, 0x04, hi(a + 56)},
                                                      {3, 0x05, lo(a + 56)},
                                                      {3, 0x00, 8}}));
  EXPECT_EQ(card->log.front(), (PortAccess{K::Out8, 0x342, 3, false}));
  // The split keeps 20 bits: high part bits 7..19, low part bits 0..6 shifted up 9.
  EXPECT_EQ(hi(0xFFFFF), 0x1FFF);
  EXPECT_EQ(lo(0xFFFFF), 0xFE00);
  EXPECT_EQ(GusAddressHigh(0xFFFFF), 0x1FFF);
  EXPECT_EQ(GusAddressLow(0x12345), uint16_t(0x45 << 9));
  card->Clear();
  // Control 1 goes in and 0 is written.
  GusStartVoice(1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(card->writes.back(), (RegisterWrite{1, 0x00, 0})) << "the stopped bit is never set on start";
}

TEST_F(GusVoice, StopVoiceSetsStopBitsKeepsTheOthersAndSilences) {
  machine::PortOut8(0x342, 5);
  machine::PortOut8(0x343, 0x00);
  machine::PortOut8(0x345, 0x28);   // loop and voice interrupt bits
  // Clear leaves the fake's control byte alone, so GusStopVoice still reads 0x28 back.
  card->Clear();
  GusStopVoice(5);
  // 0x28 becomes 0x0B: the 8 stays, bits 0 and 1 are set and 0x20 is dropped. The byte is written
  // twice before the volume goes to 0.
  const std::vector<RegisterWrite> want = {{5, 0x00, 0x0B}, {5, 0x00, 0x0B}, {5, 0x09, 0}};
  EXPECT_EQ(card->writes, want);
  const std::vector<PortAccess> head = {{K::Out8, 0x342, 5, false},
                                        {K::Out8, 0x342, 5, false},
                                        {K::Out8, 0x343, 0x80, false},
                                        {K::In8, 0x345, 0x28, false}};
  EXPECT_EQ(std::vector<PortAccess>(card->log.begin(), card->log.begin() + 4), head);
  // Reads of base + 100h serve as the delay; seven make one, as in GusInit.
  int delays = 0;
  for (const PortAccess& a : card->log) delays += a.port == 0x340;
  EXPECT_EQ(delays, 7);
  EXPECT_TRUE(machine::InterruptsEnabled());
}

// 0x40002 splits into 0x40002 >> 7 = 0x800 and 2 << 9 = 0x400. The position takes two voice
// selects where the single registers take one.
TEST_F(GusVoice, SingleRegisterOperations) {
  struct Case {
    const char* name;
    void (*op)();
    std::vector<RegisterWrite> writes;
    int voiceSelects;
  };
  const Case cases[] = {
      {"frequency", [] { GusSetFrequency(2, 735); }, {{2, 0x01, 735}}, 1},
      {"pan", [] { GusSetPan(4, 11); }, {{4, 0x0C, 11}}, 1},
      {"volume", [] { GusSetVolume(1, 48225); }, {{1, 0x09, 48225}}, 1},
      {"position", [] { GusSetPosition(6, 0x40002); }, {{6, 0x0A, 0x800}, {6, 0x0B, 0x400}}, 2},
  };
  for (const Case& c : cases) {
    card->Clear();
    c.op();
    EXPECT_EQ(card->writes, c.writes) << c.name;
    int selects = 0;
    for (const PortAccess& a : card->log) selects += a.port == 0x342;
    EXPECT_EQ(selects, c.voiceSelects) << c.name;
    ExpectInterruptsHeldOff();
  }
  // The pan is a byte to the high data port; the others are words.
  card->Clear();
  GusSetPan(4, 11);
  EXPECT_EQ(card->log.back(), (PortAccess{K::Out8, 0x345, 11, false}));
}

TEST_F(GusVoice, SilenceAllStopsVoicesOneToFourteen) {
  GusSilenceAll();
  std::set<uint8_t> stopped;
  for (const RegisterWrite& w : card->writes)
    if (w.reg == 0x09 && w.value == 0) stopped.insert(w.voice);
  // Comparing whole sets also shows that no voice outside 1 to 14 gets a volume of 0.
  std::set<uint8_t> want;
  for (uint8_t v = 1; v <= 14; ++v) want.insert(v);
  EXPECT_EQ(stopped, want);
}

// From period 10 on an entry is 586580935 / (7056 * period), rounded down: 428 gives 194.2, so
// 194. The lowest entries are 0; period 1 would give 83132, which does not fit 16 bits.
TEST(FrequencyTable, WholeNumberArithmetic) {
  BuildFrequencyTable();
  const std::pair<int, uint16_t> cases[] = {{0, 0},     {9, 0},     {10, 8313}, {113, 735}, {428, 194},
                                            {856, 97},  {1000, 83}, {1050, 79}, {20, 4156}};
  for (auto [p, want] : cases) EXPECT_EQ(FrequencyTable[p], want) << p;
  for (int p = 10; p < FrequencyTableSize; ++p)
    ASSERT_EQ(FrequencyTable[p], uint16_t(586580935ull / (7056ull * p))) << p;
}

}  // namespace
}  // namespace musictest
