#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <ostream>
#include <vector>

#include "machine/clock.h"
#include "machine/interrupts.h"
#include "machine/machine.h"
#include "machine/ports.h"
#include "machine/timer.h"
#include "machine/ultrasound.h"
#include "tests/machine/card_fixture.h"

using namespace machine;
using namespace cardtest;

struct PitchCase {
  uint8_t activeVoices;
  uint16_t frequency;
};
// GoogleTest finds this through the parameter's type to describe a case, so it has to stay in the
// same namespace as PitchCase.
void PrintTo(const PitchCase& c, std::ostream* os) { *os << int(c.activeVoices) << " voices, " << c.frequency; }

class CardPitch : public Card, public ::testing::WithParamInterface<PitchCase> {};

// A 32-byte sine cycle looped: the tone is frequency / 1024 bytes per card
// sample over 32 bytes, at 617,400 / voices card samples a second.
TEST_P(CardPitch, LoopedCyclePlaysAtTheFrequencyControlsRate) {
  const PitchCase c = GetParam();
  Reg8(0x0E, uint8_t(0xC0 + c.activeVoices - 1));
  Fill(0x1000, SineCycle(32));
  Poke(0x1020, Peek(0x1000));   // the loop's next byte, for the interpolation
  Start(3, 8, 0x1000, 0x1000, 0x1020, c.frequency, 0xE000);
  const auto& out = PlayFrames(AudioRate);
  // With 14 voices and a frequency of 1024 the voice moves one byte a sample, which gives 44,100 /
  // 32, about 1378 Hz. With 28 voices the same frequency gives half of that.
  const double expected = c.frequency / 1024.0 * (617400.0 / c.activeVoices) / 32;
  EXPECT_NEAR(MeasuredHz(out, 100), expected, expected * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Rates, CardPitch,
                         ::testing::Values(PitchCase{14, 1024}, PitchCase{14, 194}, PitchCase{14, 735},
                                           PitchCase{14, 4000}, PitchCase{28, 1024}, PitchCase{32, 512},
                                           PitchCase{7, 300}, PitchCase{20, 194}));

TEST_F(Card, VolumeZeroIsSilenceAndEveryTwoHundredFiftySixStepsDoubleIt) {
  Fill(0x100, Constant(64, 100));
  struct Level {
    uint16_t volume;
    int32_t peak = 0;
  } levels[] = {{0x0000}, {0x000F}, {0x8000}, {0x8800}, {0x9000}, {0xD1C4}};
  for (auto& l : levels) {
    // Without this the peak would still include the louder levels played before.
    host.samples.clear();
    Start(1, 8, 0x100, 0x100, 0x140, 1024, l.volume, 0);
    l.peak = PeakAbs(PlayUntil(Now() + UnitsPerSecond / 100), 0);
  }
  EXPECT_EQ(levels[0].peak, 0);
  EXPECT_EQ(levels[1].peak, 0);   // the low 4 bits are below the scale
  // The top 4 bits are an exponent and the next 8 a mantissa, so 8800h is 8000h times (256 + 128)
  // / 256.
  EXPECT_NEAR(double(levels[3].peak) / levels[2].peak, 1.5, 0.02);   // mantissa 128 of 256
  EXPECT_NEAR(double(levels[4].peak) / levels[2].peak, 2.0, 0.02);   // one exponent step
  EXPECT_GT(levels[5].peak, levels[4].peak);
}

TEST_F(Card, PanZeroIsLeftOnlyFifteenRightOnlySevenBoth) {
  Fill(0x100, Constant(64, 100));
  struct Side {
    uint8_t pan;
    int32_t left = 0, right = 0;
  } sides[] = {{0}, {15}, {7}};
  for (auto& s : sides) {
    host.samples.clear();
    Start(2, 8, 0x100, 0x100, 0x140, 1024, 0xD000, s.pan);
    const auto& out = PlayUntil(Now() + UnitsPerSecond / 100);
    s.left = PeakAbs(out, 0);
    s.right = PeakAbs(out, 1);
  }
  EXPECT_GT(sides[0].left, 0);
  EXPECT_EQ(sides[0].right, 0);
  EXPECT_EQ(sides[1].left, 0);
  EXPECT_GT(sides[1].right, 0);
  // Pan 7 lies just left of the midpoint 7.5, so the two sides need only be close.
  EXPECT_NEAR(double(sides[2].left) / sides[2].right, 1.0, 0.2);
}

TEST_F(Card, PlayOnceStopsAtTheLoopEndAndSetsBitZero) {
  Fill(0x200, Constant(100, 90));
  Start(1, 0, 0x202, 0x202, 0x264, 1024, 0xD000, 0);   // 98 bytes, one a frame
  PortOut8(VoicePort, 1);
  const size_t before = PlayFrames(50).size() / 2;
  // A voice register is read back at its number plus 80h, so this is the control register written
  // as 00h. Bit 0 is set once the voice has stopped.
  EXPECT_EQ(Read8(0x80) & 1, 0) << "still playing";
  const auto& out = PlayFrames(before + 500);
  size_t sounding = 0;
  for (size_t i = 0; i < out.size(); i += 2) sounding += out[i] != 0;
  EXPECT_EQ(sounding, 98u);
  // Frame k plays the byte at 202h + k, so frame 97 plays 263h, the last one before the end, and
  // frame 98 is the first silent one.
  EXPECT_NE(out[2 * 97], 0);
  EXPECT_EQ(out[2 * 98], 0);
  EXPECT_EQ(Read8(0x80) & 1, 1);
  EXPECT_EQ(uint32_t(Read16(0x8A)) << 7 | Read16(0x8B) >> 9, 0x264u) << "the position stays at the end";
}

TEST_F(Card, StopRequestSilencesFromTheFrameOfTheWrite) {
  Fill(0x100, Constant(64, 100));
  Start(1, 8, 0x100, 0x100, 0x140, 1024, 0xD000, 0);
  PlayFrames(300);
  const Time t = Now() + 123457;
  AdvanceTo(t);
  PortOut8(VoicePort, 1);
  const uint8_t v = Read8(0x80);
  // Clears bit 5, sets both stop bits and keeps the rest, so the loop mode stays: 08h would become
  // 0Bh.
  Reg8(0x00, uint8_t((v & 0xDF) | 3));
  const auto& out = PlayFrames(FirstFrameFrom(t) + 300);
  const size_t first = size_t(FirstFrameFrom(t));
  // The frame before the write must still sound, which catches a stop applied too early; the loop
  // below catches one applied too late.
  EXPECT_NE(out[2 * (first - 1)], 0);
  for (size_t k = first; k < out.size() / 2; ++k) ASSERT_EQ(out[2 * k], 0) << "frame " << k;
  EXPECT_EQ(Read8(0x80) & 3, 3);
}

// A write at time t reaches exactly the frames that sound at or after t,
// whether it comes from the foreground or from inside the timer interrupt.
struct WriteTimeCase {
  int64_t frame;
  Time after;   // clock units after the last whole unit before the frame's moment
};
void PrintTo(const WriteTimeCase& c, std::ostream* os) { *os << "frame " << c.frame << " + " << c.after; }

class CardWriteTime : public Card, public ::testing::WithParamInterface<WriteTimeCase> {};

TEST_P(CardWriteTime, VolumeWriteTakesEffectAtItsFrame) {
  Fill(0x100, Constant(64, 100));
  // The voice runs at volume 0, so the first nonzero sample marks the frame that the volume write
  // reached.
  Start(1, 8, 0x100, 0x100, 0x140, 1024, 0, 0);
  // With an offset of 0 the write comes at or just before the frame's moment, and that frame
  // already carries it. With 1 or 2 it comes too late, and the next frame is the first to sound.
  const Time t = Time(std::floor(FrameMoment(GetParam().frame))) + GetParam().after;
  AdvanceTo(t);
  PortOut8(VoicePort, 1);
  Reg16(0x09, 0xD000);
  const auto& out = PlayFrames(FirstFrameFrom(t) + 10);
  const auto first = std::find_if(out.begin(), out.end(), [](int16_t s) { return s != 0; }) - out.begin();
  // The index counts left and right values, so half of it is the frame. If nothing sounds, it is
  // the end of the recording, 10 frames too far, and the check fails as well.
  EXPECT_EQ(first / 2, FirstFrameFrom(t));
}

INSTANTIATE_TEST_SUITE_P(Frames, CardWriteTime,
                         ::testing::Values(WriteTimeCase{1, 0}, WriteTimeCase{1, 1}, WriteTimeCase{441, 0},
                                           WriteTimeCase{441, 1}, WriteTimeCase{1000, 0}, WriteTimeCase{1000, 2},
                                           WriteTimeCase{44100, 0}, WriteTimeCase{44100, 1},
                                           WriteTimeCase{100003, 0}, WriteTimeCase{100003, 1}));

namespace {
// The clock starts at 0, so a negative value can only mean that the handler has not run yet.
Time InterruptTime = -1;
// Only the first tick writes the volume and notes the time. It uses the ports directly because the
// fixture's register helpers are protected.
void VolumeUpOnTick() {
  if (InterruptTime < 0) {
    InterruptTime = Now();
    PortOut8(VoicePort, 1);
    PortOut8(RegisterPort, 0x09);
    PortOut16(DataLow, 0xD000);
  }
  // Later ticks have to be acknowledged as well, so this stands outside the condition.
  PortOut8(0x20, 0x20);
}
}  // namespace

TEST_F(Card, WriteInsideTheTimerInterruptTakesEffectAtTheTicksFrame) {
  Fill(0x100, Constant(64, 100));
  Start(1, 8, 0x100, 0x100, 0x140, 1024, 0, 0);
  // Cleared before the handler is installed, since a time left by an earlier run would keep it
  // from writing.
  InterruptTime = -1;
  SetVector(8, VolumeUpOnTick);
  PortOut8(0x43, 0x36);
  PortOut8(0x40, 0x37);   // divisor 1234h
  PortOut8(0x40, 0x12);
  // Read after the divisor is written, because that write starts the period.
  const Time tick = NextTimerTick();
  const auto& out = PlayUntil(tick + UnitsPerSecond / 100);
  // The handler has to see the tick's own time although the clock is on its way to a later one;
  // otherwise its write would land on a later frame.
  ASSERT_EQ(InterruptTime, tick);
  const auto first = std::find_if(out.begin(), out.end(), [](int16_t s) { return s != 0; }) - out.begin();
  EXPECT_EQ(first / 2, FirstFrameFrom(tick));
}

TEST_F(Card, PokedBytesReadBackAndTheAddressDecodesTwentyBits) {
  const uint32_t addresses[] = {0, 1, 0xFF, 0x100, 0xFFFF, 0x10000, 0x3FFFF, 0x40000, 0x8ABCD, 0xFFFFF};
  // Ten addresses get ten different values, 11h to AAh, and are read only once all are written, so
  // two addresses sharing a byte would show.
  for (size_t i = 0; i < std::size(addresses); ++i) Poke(addresses[i], uint8_t(0x11 * (i + 1)));
  for (size_t i = 0; i < std::size(addresses); ++i) EXPECT_EQ(Peek(addresses[i]), uint8_t(0x11 * (i + 1)));
  // The probe's pattern: AAh at 0 survives 55h at 100h.
  Poke(0, 0xAA);
  Poke(0x100, 0x55);
  EXPECT_EQ(Peek(0), 0xAA);
  // Address bits 20..23 are not decoded.
  Poke(0x123456, 0x77);
  EXPECT_EQ(Peek(0x23456), 0x77);
}

TEST_F(Card, AddressSplitRoundTripsThroughThePositionRegisters) {
  PortOut8(VoicePort, 5);
  for (uint32_t a : {0x0u, 0x1u, 0x7Fu, 0x80u, 0x12345u, 0x40000u, 0xFFFFFu}) {
    SCOPED_TRACE(a);
    Address(0x0A, a);
    EXPECT_EQ(Read16(0x8A), a >> 7 & 0x1FFF);
    EXPECT_EQ(Read16(0x8B), (a & 0x7F) << 9);
    // Byte writes to the two halves give the same register.
    PortOut8(RegisterPort, 0x0B);
    PortOut8(DataLow, 0x5A);           // a fraction of 5Ah / 512
    // The 7 address bits fill bits 1 to 7 of this byte; bit 0 is the top bit of the fraction and
    // stays 0.
    PortOut8(DataHigh, uint8_t((a & 0x7F) << 1));
    EXPECT_EQ(Read16(0x8B), (a & 0x7F) << 9 | 0x5A);
    // The remembered position is in whole bytes, so the fraction just written does not show in it.
    EXPECT_EQ(LastVoiceWrites(5).position, a);
  }
}

TEST_F(Card, LoopedVoicePlaysTheBytesAtItsAddresses) {
  // Two loops at addresses that differ only above bit 16: each voice must
  // find its own bytes.
  Fill(0x00100, Constant(64, 100));
  Fill(0x20100, Constant(64, -100));
  Start(1, 8, 0x00100, 0x00100, 0x00140, 1024, 0xD000, 0);
  // Voice 1 sounds only on the left and voice 2 only on the right, so the sign on each side tells
  // which bytes were read.
  Start(2, 8, 0x20100, 0x20100, 0x20140, 1024, 0xD000, 15);
  const auto& out = PlayFrames(200);
  for (size_t k = 10; k < 200; ++k) {
    ASSERT_GT(out[2 * k], 0) << k;
    ASSERT_LT(out[2 * k + 1], 0) << k;
  }
}

TEST_F(Card, PositionReadsBackLiveWithItsFraction) {
  // The end is 8000h bytes away, so the voice is still moving when it is read. 1001 frames is no
  // multiple of 8, which leaves a fraction to check.
  Start(6, 0, 0x1000, 0x1000, 0x9000, 384, 0, 0);   // 3/8 byte a frame, silent
  PlayFrames(1001);
  PortOut8(VoicePort, 6);
  // 1001 frames: 375 bytes and 3/8, a fraction of 192/512.
  const uint32_t at = uint32_t(Read16(0x8A)) << 7 | Read16(0x8B) >> 9;
  EXPECT_EQ(at, 0x1000u + 375);
  EXPECT_EQ(Read16(0x8B) & 0x1FF, 192);
}

TEST_F(Card, LoopRepeatsBetweenTheLoopAddressesAfterTheStart) {
  // The voice starts before the loop: 10 bytes of 20, then a loop of 4 bytes
  // alternating 80 and -80.
  Fill(0x300, Constant(10, 20));
  // The fifth byte lies at the loop end and repeats the first byte of the loop, so interpolation
  // past the last one finds the value that comes next.
  Fill(0x30A, {80, 80, -80, -80, 80});
  Start(1, 8, 0x300, 0x30A, 0x30E, 1024, 0xD000, 0);
  const auto& out = PlayFrames(40);
  for (size_t k = 0; k < 10; ++k) EXPECT_GT(out[2 * k], 0);
  for (size_t k = 10; k < 40; ++k) {
    // Frame 10 plays the first loop byte, so the pattern is two frames high and two low: frame 15
    // gives 5 % 4 = 1, high, and frame 16 gives 2, low.
    const bool high = ((k - 10) % 4) < 2;
    EXPECT_EQ(out[2 * k] > 0, high) << k;
    EXPECT_GT(std::abs(out[2 * k]), std::abs(out[0])) << k;
  }
  PortOut8(VoicePort, 1);
  EXPECT_EQ(Read8(0x80) & 1, 0) << "a looping voice never stops";
}

TEST_F(Card, InterpolatesBetweenNeighbouringBytes) {
  // A ramp of 0, 64 played at a quarter byte a frame gives four even steps.
  Fill(0x400, {0, 64, 64, 64});
  // Frames 0 to 4 stand at 0, 16, 32, 48 and 64 before the volume is applied, so each is a
  // multiple of frame 1 up to rounding.
  Start(1, 0, 0x400, 0x400, 0x403, 256, 0xF000, 0);
  const auto& out = PlayFrames(5);
  EXPECT_EQ(out[0], 0);
  EXPECT_GT(out[2], 0);
  EXPECT_NEAR(out[4], 2 * out[2], 2);
  EXPECT_NEAR(out[6], 3 * out[2], 2);
  EXPECT_NEAR(out[8], 4 * out[2], 2);
}

TEST_F(Card, ManyLoudVoicesSaturateInsteadOfWrapping) {
  Fill(0x100, Constant(64, 127));
  // All 14 voices play at pan 0, so their sum lands on the left channel and goes beyond 16 bits.
  for (uint8_t v = 0; v < 14; ++v) Start(v, 8, 0x100, 0x100, 0x140, 1024, 0xFFF0, 0);
  const auto& out = PlayFrames(100);
  for (size_t k = 0; k < 100; ++k) ASSERT_EQ(out[2 * k], 32767) << k;
}

TEST_F(Card, ResetStopsEveryVoiceAndMixControlMutesTheOutput) {
  Fill(0x100, Constant(64, 100));
  Start(1, 8, 0x100, 0x100, 0x140, 1024, 0xD000, 0);
  PortOut8(Base, 3);   // line out off
  EXPECT_EQ(PeakAbs(PlayFrames(100), 0), 0);
  PortOut8(Base, 1);
  // Frame counts run from the start of the test: playing up to 200 and looking from 100 on covers
  // just the frames after the output came back.
  EXPECT_GT(PeakAbs(PlayFrames(200), 0, 100), 0);
  Reg8(0x4C, 0);
  // This turns the DAC on again, so the silence that follows comes from the stopped voices and not
  // from a muted output.
  Reg8(0x4C, 7);
  EXPECT_EQ(PeakAbs(PlayFrames(300), 0, 200), 0);
  PortOut8(VoicePort, 1);
  EXPECT_EQ(Read8(0x80) & 3, 3);
  EXPECT_EQ(Peek(0x100), 100) << "card memory survives a reset";
}

TEST_F(Card, AnswersOnlyAtItsBase) {
  Poke(0, 0xAA);
  for (uint16_t other : {0x210, 0x220, 0x230, 0x250, 0x260, 0x270}) {
    PortOut8(uint16_t(other + 0x103), 0x43);
    PortOut16(uint16_t(other + 0x104), 0);
    PortOut8(uint16_t(other + 0x103), 0x44);
    PortOut8(uint16_t(other + 0x105), 0);
    // The writes above are those of Peek(0) at another base. A card that answered there would
    // return the AAh stored at address 0.
    EXPECT_EQ(PortIn8(uint16_t(other + 0x107)), 0xFF) << std::hex << other;
  }
  EXPECT_EQ(Peek(0), 0xAA);
}

TEST_F(Card, RemembersTheLastWritesOfEachVoiceForADump) {
  EXPECT_EQ(LastVoiceWrites(3).frequency, 0);
  EXPECT_EQ(LastVoiceWrites(3).volume, 0);
  EXPECT_EQ(LastVoiceWrites(3).pan, 0);
  EXPECT_EQ(LastVoiceWrites(3).position, 0u);
  Start(3, 0, 0x12345, 0x100, 0x200, 194, 53700, 11);
  // Voice 4 is written after voice 3 with other values, so a record shared by the voices would
  // show up in w3.
  Start(4, 0, 0x54321, 0x100, 0x200, 97, 26250, 3);
  PortOut8(VoicePort, 3);
  Reg8(0x00, 2);   // a stop does not change what the dump shows
  const VoiceWrites w3 = LastVoiceWrites(3), w4 = LastVoiceWrites(4);
  EXPECT_EQ(w3.frequency, 194);
  EXPECT_EQ(w3.volume, 53700);
  EXPECT_EQ(w3.pan, 11);
  EXPECT_EQ(w3.position, 0x12345u);
  EXPECT_EQ(w4.frequency, 97);
  EXPECT_EQ(w4.position, 0x54321u);
}

TEST_F(Card, ComesBackCleanAfterAMachineReset) {
  Fill(0x100, Constant(64, 100));
  Start(1, 8, 0x100, 0x100, 0x140, 1024, 0xD000, 0);
  PlayFrames(100);
  ResetMachine();
  AttachSoundCard(Base);
  SetHost(&host);
  // The recording belongs to the fixture and survives the machine reset. Emptied here, it lines up
  // again with frame numbers that restart at 0.
  host.samples.clear();
  EXPECT_EQ(Peek(0x100), 0);
  EXPECT_EQ(LastVoiceWrites(1).volume, 0);
  Reg8(0x4C, 7);
  PortOut8(Base, 1);
  const auto& out = PlayFrames(200);
  EXPECT_EQ(out.size(), 400u);
  EXPECT_EQ(PeakAbs(out, 0), 0);
}

// Mixing off, the voices move on as if mixed; at other rates than the host's
// the samples are mixed and not heard, and at the host's rate the last card
// sample is kept, which a change to a slower rate holds. Either way the
// output after mixing is switched on again is the straight run's.
struct QuietCase {
  uint8_t voicesBefore, voicesAfter;   // active voices while quiet, and after the switch
};
void PrintTo(const QuietCase& c, std::ostream* os) { *os << int(c.voicesBefore) << " then " << int(c.voicesAfter); }

class CardQuiet : public Card, public ::testing::WithParamInterface<QuietCase> {
 protected:
  // A voice that loops and one that ends while quiet, at the case's rates.
  std::vector<int16_t> Play(bool quietFirst) {
    host.samples.clear();
    Reg8(0x0E, uint8_t(0xC0 + GetParam().voicesBefore - 1));
    Fill(0x1000, SineCycle(37));
    Poke(0x1025, Peek(0x1000));
    Start(2, 8, 0x1000, 0x1000, 0x1025, 1500, 0xE000, 3);
    Fill(0x2000, SineCycle(1200));
    Start(5, 0, 0x2000, 0x2000, 0x24B0, 700, 0xD000, 12);
    SetSoundCardMixing(!quietFirst);
    PlayFrames(5000);
    SetSoundCardMixing(true);
    Reg8(0x0E, uint8_t(0xC0 + GetParam().voicesAfter - 1));
    return PlayFrames(8000);
  }
};

TEST_P(CardQuiet, OutputAfterAQuietStretchIsTheStraightRuns) {
  const std::vector<int16_t> straight = Play(false);
  TearDown();
  SetUp();
  const std::vector<int16_t> quiet = Play(true);
  ASSERT_EQ(quiet.size(), straight.size());
  const std::vector<int16_t> whileQuiet(quiet.begin(), quiet.begin() + 10000);
  EXPECT_EQ(PeakAbs(whileQuiet, 0), 0);
  EXPECT_EQ(PeakAbs(whileQuiet, 1), 0);
  EXPECT_GT(PeakAbs(straight, 0, 5000), 0) << "the loop is heard after the switch";
  const auto [differs, _] = std::mismatch(quiet.begin() + 10000, quiet.end(), straight.begin() + 10000);
  EXPECT_EQ((differs - quiet.begin()) / 2, 8000) << "the first frame that differs";
}

INSTANTIATE_TEST_SUITE_P(Rates, CardQuiet,
                         ::testing::Values(QuietCase{14, 14}, QuietCase{14, 32}, QuietCase{20, 20},
                                           QuietCase{32, 14}, QuietCase{7, 28}));
