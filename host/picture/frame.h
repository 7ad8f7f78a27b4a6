// A displayed frame as the monitor would show it: 320x200 through the DAC.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "machine/vga.h"

namespace host {

constexpr int FrameWidth = 320;
constexpr int FrameHeight = 200;
constexpr int FramePixels = FrameWidth * FrameHeight;

// 6-bit DAC component to 8 bits, 63 -> 255.
constexpr uint8_t Expand6(uint8_t v) { return uint8_t((v & 63) << 2 | (v & 63) >> 4); }

// 8-bit RGB of one DAC entry.
std::array<uint8_t, 3> DacRgb(const machine::Palette& dac, uint8_t index);

void FrameToRgb24(const uint8_t* pixels, const machine::Palette& dac, uint8_t* rgb);
void FrameToArgb32(const uint8_t* pixels, const machine::Palette& dac, uint32_t* argb);
// The bytes R, G, B, A of a canvas's image data, as one little-endian word a pixel.
void FrameToRgba32(const uint8_t* pixels, const machine::Palette& dac, uint32_t* rgba);

// A capture's file for the frame of a retrace: frame-NNNNNN.png.
std::string FrameFileName(uint64_t retrace);
// A viewer's screenshot of that frame, the same pixels: daybreak-NNNNNN.png.
std::string ScreenshotFileName(uint64_t retrace);
// Whether a file name is a capture's frame-*.png.
bool IsFrameFileName(const std::string& name);

}  // namespace host
