// The first picture: a night sky over dark hills with a rising moon, in the
// colours 2, 4, 6 and 8 of the dark blue ramp (i, i, 4i). Its upper half is
// also shown stretched to full height, so that half holds only sky: stars,
// a faint band of the galaxy and clouds, which bear the stretch well.
#pragma once
#include "tools/pictures/picture.h"

namespace pictures {

Picture DrawNightSky();

}  // namespace pictures
