// A short note over the top of the window's picture for a moment: what
// became of a screenshot ("saved daybreak-002202.png", or why it was not).
// The intro's font on a dark band, at the control bar's scale, broken
// between words where the picture is narrow. Like everything the window
// lays over its picture, it is never in a screenshot or a capture.
#pragma once
#include <string_view>

#include "host/window/layer.h"

namespace host {

// The note's pixels into the layer, at the picture's top left corner with a
// margin around it.
void DrawNote(std::string_view text, int pictureWidth, int scale, int margin, Layer& layer);

}  // namespace host
