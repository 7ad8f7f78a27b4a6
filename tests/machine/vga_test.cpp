/*
 * Checks the VGA model from two sides: colours and video mode, seen in the palette and video
 * memory, and retrace timing, seen in the clock and the status port. Each test starts from a
 * machine reset, so retraces are numbered from 0. Colours are written through SetDacColor or
 * straight to the ports, and Entry reads the stored palette without going through a port.
 */
#include <gtest/gtest.h>

#include <array>
#include <tuple>

#include "gfx/screen.h"
#include "machine/clock.h"
#include "machine/interrupts.h"
#include "machine/machine.h"
#include "machine/ports.h"
#include "machine/time.h"
#include "machine/vga.h"

using namespace machine;

namespace {

class Vga : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
};

// The palette holds three bytes an entry, so entry 2 starts at byte 6.
std::array<uint8_t, 3> Entry(int i) {
  const auto& p = DacPalette();
  return {p[i * 3], p[i * 3 + 1], p[i * 3 + 2]};
}

}  // namespace

TEST_F(Vga, DacTakesComponentsAndIndexModuloTheirWidths) {
  struct Case {
    int16_t index, r, g, b;
    int entry;
    std::array<uint8_t, 3> shown;
  };
  // Components keep their low 6 bits and the index its low 8: 70 becomes 6, -4 becomes 60, and
  // index 258 selects 2.
  const Case cases[] = {
      {254, 1, 2, 3, 254, {1, 2, 3}},
      {-2, 4, 5, 6, 254, {4, 5, 6}},       // -2 selects 254
      {258, 7, 8, 9, 2, {7, 8, 9}},
      {10, 64, 70, -4, 10, {0, 6, 60}},
      {11, 127, -12, 100, 11, {63, 52, 36}},
  };
  for (const auto& c : cases) {
    SetDacColor(c.index, c.r, c.g, c.b);
    EXPECT_EQ(Entry(c.entry), c.shown) << "index " << c.index;
  }
}

TEST_F(Vga, GetDacColorReadsBackWhatWasWritten) {
  uint8_t r, g, b;
  SetDacColor(40, 10, 20, 30);
  GetDacColor(40, r, g, b);
  EXPECT_EQ(std::tie(r, g, b), std::make_tuple(10, 20, 30));
  SetDacColor(41, 100, 0, 0);
  GetDacColor(41, r, g, b);
  EXPECT_EQ(std::tie(r, g, b), std::make_tuple(36, 0, 0));
  EXPECT_TRUE(InterruptsEnabled());
}

TEST_F(Vga, DacIndexAdvancesAfterThreeComponents) {
  PortOut8(0x3C8, 255);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) PortOut8(0x3C9, v);   // entry 255, then wraps to 0
  EXPECT_EQ(Entry(255), (std::array<uint8_t, 3>{1, 2, 3}));
  EXPECT_EQ(Entry(0), (std::array<uint8_t, 3>{4, 5, 6}));
  // Port 3C7h sets the index for reading, as 3C8h does for writing. It also steps on after three
  // components and wraps, so got[3] is the red of entry 0.
  PortOut8(0x3C7, 255);
  uint8_t got[6];
  for (auto& v : got) v = PortIn8(0x3C9);
  EXPECT_EQ(got[3], 4);
  EXPECT_EQ(got[5], 6);
}

TEST_F(Vga, Mode13ClearsMemoryAndLoadsTheDefaultPalette) {
  // The first and last bytes and a palette entry are spoiled beforehand, so that a mode set that
  // leaves them alone fails.
  VideoMemory[0] = 5;
  VideoMemory[65535] = 5;
  SetDacColor(1, 0, 0, 0);
  SetVideoMode13();
  EXPECT_EQ(VideoMode(), 0x13);
  EXPECT_EQ(VideoMemory[0], 0);
  EXPECT_EQ(VideoMemory[65535], 0);
  struct Known {
    int index;
    std::array<uint8_t, 3> rgb;
  };
  // EGA colours, the grey ramp, the hue wheels and the black tail.
  const Known known[] = {{1, {0, 0, 42}},   {6, {42, 21, 0}},   {15, {63, 63, 63}}, {16, {0, 0, 0}},
                         {31, {63, 63, 63}}, {32, {0, 0, 63}},  {36, {63, 0, 63}},  {40, {63, 0, 0}},
                         {44, {63, 63, 0}},  {48, {0, 63, 0}},  {52, {0, 63, 63}},  {55, {0, 16, 63}},
                         {56, {31, 31, 63}}, {104, {0, 0, 28}}, {176, {0, 0, 16}},  {247, {11, 12, 16}},
                         {248, {0, 0, 0}},   {255, {0, 0, 0}}};
  for (const auto& k : known) EXPECT_EQ(Entry(k.index), k.rgb) << "entry " << k.index;
}

TEST_F(Vga, RetraceBitOnlyDuringTheRetrace) {
  EXPECT_EQ(PortIn8(0x3DA) & 8, 0);
  // The retrace takes up the last RetraceLength units of a frame: its first unit counts as
  // retrace, and the frame's end already belongs to the next display period.
  AdvanceTo(FramePeriod - RetraceLength);
  EXPECT_EQ(PortIn8(0x3DA) & 8, 8);
  AdvanceTo(FramePeriod - 1);
  EXPECT_EQ(PortIn8(0x3DA) & 8, 8);
  AdvanceTo(FramePeriod);
  EXPECT_EQ(PortIn8(0x3DA) & 8, 0);
}

TEST_F(Vga, WaitRetraceReturnsAtTheEndOfTheNextOrCurrentRetrace) {
  WaitRetrace();   // called in the display period
  EXPECT_EQ(Now(), RetraceEnd(0));
  WaitRetrace();   // right after a retrace: a whole frame
  EXPECT_EQ(Now(), RetraceEnd(1));
  AdvanceTo(RetraceEnd(2) - RetraceLength / 2);   // in the middle of retrace 2
  WaitRetrace();
  EXPECT_EQ(Now(), RetraceEnd(2));
  // Retraces 0 to 2 have ended, so 67 more make 70, and the last is number 69.
  for (int i = 0; i < 67; ++i) WaitRetrace();
  EXPECT_EQ(Now(), RetraceEnd(69));
  EXPECT_EQ(Now(), UnitsPerSecond);   // 70 of them a second
  EXPECT_EQ(RetracesEnded(), 70u);
}
