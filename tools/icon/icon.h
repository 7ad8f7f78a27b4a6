// The program's icon for desktop menus and the page: the first frame of the
// sun on the second picture, rising over the horizon as in the sunrise scene.
#pragma once
#include "host/png/png_file.h"
#include "tools/pictures/picture.h"

namespace icon {

// The icon is drawn at this size with the sun at the picture's own pixels;
// a multiple of it is that drawing blown up by whole pixels, and a smaller
// size is drawn for itself from every few pixels of the sun, never smoothed.
constexpr int BaseSize = 64;

// The sizes written: those of the desktop's hicolor theme, then the page's.
constexpr int DesktopSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int PageSizes[] = {192, 512};

// size x size pixels; size is below BaseSize or a whole multiple of it. The
// sun is the picture's colour 254 inside its first frame, (0, 83) to (40, 130).
host::RgbImage MakeIcon(const pictures::Picture& sheet, int size);

}  // namespace icon
