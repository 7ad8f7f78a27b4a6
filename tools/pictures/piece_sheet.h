// The second picture: a sheet of pieces that the scenes copy out of it.
//   (0, 0)-(200, 7)    caption strip: colour 16 on 2
//   (0, 8)-(74, 36)    logo, a moth: colours 17..25 as a gradient down the
//                      rows, 16 for its markings, on 2
//   (76, 8)-(238, 20)  subtitle: colour 17 on 1
//   (0, 41)-(250, 83)  title: colour 16 on 1
//   (0, 83)-(40, 130)  sun, first frame: colour 254 on 1
//   (45, 83)-(85, 128) sun, second frame: colour 254 on 1
// Everything else is colour 1, except rows 0..7 and the logo's surround
// (columns 0..75, rows 8..40), which are colour 2 like the pieces on them.
#pragma once
#include "tools/pictures/picture.h"

namespace pictures {

Picture DrawPieceSheet();

}  // namespace pictures
