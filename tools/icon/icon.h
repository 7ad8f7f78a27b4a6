// The program's icon for desktop menus: the first frame of the sun on the
// second picture, rising over the horizon as in the sunrise scene.
#pragma once
#include "host/png/png_file.h"
#include "tools/pictures/picture.h"

namespace icon {

constexpr int Size = 128;

// Size x Size pixels. The sun is the picture's colour 254 inside its first
// frame, (0, 83) to (40, 130).
host::RgbImage MakeIcon(const pictures::Picture& sheet);

}  // namespace icon
