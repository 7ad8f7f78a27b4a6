// The lettering of the second picture: two small pixel alphabets of
// capitals (5 and 7 rows tall) for the caption and the subtitle, and pen
// strokes for the large title.
#pragma once
#include <string>

#include "tools/pictures/drawing.h"
#include "tools/pictures/picture.h"

namespace pictures {

enum class PixelFace { Small, Tall };   // 5 and 7 rows

// Width in pixels of text set in a pixel face, one pixel between letters.
int TextWidth(PixelFace face, const std::string& text);
// Sets text with its top-left corner at (x, y) in the given colour.
void SetText(Picture& p, PixelFace face, const std::string& text, int x, int y, uint8_t colour);

// The pen strokes of one title letter in a box of width w and height h
// whose top-left is at (x, y); pen is the pen's radius.
Strokes TitleLetter(char c, double x, double y, double w, double h, double pen);

}  // namespace pictures
