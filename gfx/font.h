// The 8x8 font the text routines draw with: 256 glyphs of 8 bytes, one byte
// per row, bit 7 leftmost, in the order of the PC character set.
#pragma once
#include <cstdint>

constexpr int FontBytes = 2048;

extern uint8_t Font8x8[FontBytes];
