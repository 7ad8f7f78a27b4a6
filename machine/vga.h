// The VGA as mode 13h uses it: the DAC (3C7h, 3C8h, 3C9h), input status 1
// (3DAh) and the BIOS mode set.
#pragma once
#include <array>
#include <cstdint>

namespace machine {

using Palette = std::array<uint8_t, 768>;   // 256 entries of red, green, blue, 0..63

const Palette& DacPalette();
const Palette& DefaultVgaPalette();

// INT 10h, AX = 0013h: the whole 64 KiB of video memory cleared and the
// default colour table loaded.
void SetVideoMode13();
uint8_t VideoMode();

void ResetVga();

}  // namespace machine
