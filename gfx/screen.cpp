#include "gfx/screen.h"

#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/state.h"

using machine::PortIn8;
using machine::PortOut8;

Target VgaScreen{machine::VideoMemory};
Target PageA, PageB, PageC;
SNAPSHOT_STATE(VgaScreen);
SNAPSHOT_STATE(PageA);
SNAPSHOT_STATE(PageB);
SNAPSHOT_STATE(PageC);

void WaitRetrace() {
  while (!(PortIn8(0x3DA) & 8)) {
  }
  while (PortIn8(0x3DA) & 8) {
  }
}

void SetDacColor(int16_t index, int16_t red, int16_t green, int16_t blue) {
  machine::Cli();
  PortOut8(0x3C8, uint8_t(index));
  PortOut8(0x3C9, uint8_t(red));
  PortOut8(0x3C9, uint8_t(green));
  PortOut8(0x3C9, uint8_t(blue));
  machine::Sti();
}

void GetDacColor(int16_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  machine::Cli();
  PortOut8(0x3C7, uint8_t(index));
  const uint8_t r = PortIn8(0x3C9), g = PortIn8(0x3C9), b = PortIn8(0x3C9);
  machine::Sti();
  red = r;
  green = g;
  blue = b;
}
