// The data carried in the program image: the two pictures, the module and
// the font. All read-only, each block on a 16-byte boundary.
#pragma once
#include <cstdint>

// RIX3 pictures: 10-byte header, 768-byte palette, 320x200 pixels. Only the
// pixels are ever shown.
constexpr uint16_t RixPictureSize = 64778;
constexpr uint16_t RixPixelOffset = 778;
constexpr uint16_t ModuleImageSize = 19886;
constexpr uint16_t FontImageSize = 2048;

alignas(16) extern const uint8_t RixPicture1[RixPictureSize];   // the night sky
alignas(16) extern const uint8_t RixPicture2[RixPictureSize];   // the sheet of pieces

// The module and the font share one block: the font's first byte follows the
// module's last.
alignas(16) extern const uint8_t ModuleAndFont[ModuleImageSize + FontImageSize];
inline constexpr const uint8_t* ModuleImage = ModuleAndFont;
inline constexpr const uint8_t* Font8x8Image = ModuleAndFont + ModuleImageSize;
