// The mode 13h screen, the off-screen Pages, the DAC and the retrace.
#pragma once
#include <cstdint>

#include "machine/memory.h"

// A drawing target: VgaScreen or one of the Pages, addressed by a 16-bit
// offset that wraps inside its own 64 KiB window.
using Target = machine::Window;

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr uint16_t PageSize = 64000;     // the picture: offsets 0..63999
constexpr uint16_t PageMargin = 1536;    // offsets 64000..65535, never shown

extern Target VgaScreen;
extern Target PageA, PageB, PageC;

// Returns at the end of a vertical retrace: the current one when called
// during a retrace, else the next.
void WaitRetrace();
// Components keep their low six bits, the index its low eight.
void SetDacColor(int16_t index, int16_t red, int16_t green, int16_t blue);
void GetDacColor(int16_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
