#include "host/window/preview_picture.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

constexpr uint32_t Frame = 0xFF202020;

}  // namespace

Box PreviewPicture::Place(const ControlBarLayout& layout, double place) {
  const int k = layout.Scale(), width = layout.Width();
  const int inner = std::max(width / 4, 32);
  const int w = inner + 2 * k, h = inner * 3 / 4 + 2 * k;
  const int x = std::clamp(int(std::lround(place * (width - 1))) - w / 2, 0, std::max(width - w, 0));
  return Box{x, std::max(layout.Top() - h - k, 0), w, h};
}

bool PreviewPicture::Draw(uint64_t retrace, const uint8_t* pixels, const machine::Palette& dac, const Box& box,
                          int border) {
  if (retrace_ == retrace && w_ == box.w && h_ == box.h && border_ == border) return false;
  retrace_ = retrace;
  w_ = box.w;
  h_ = box.h;
  border_ = border;
  argb_.assign(size_t(w_) * size_t(h_), Frame);
  if (w_ <= 2 * border || h_ <= 2 * border) return true;
  scaler_.Resize(w_ - 2 * border, h_ - 2 * border);
  scaler_.Scale(pixels, dac, argb_.data() + size_t(border) * size_t(w_) + size_t(border), w_);
  return true;
}

}  // namespace host
