#include "tools/sheet/sheet.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host/picture/sharp_taps.h"

namespace sheet {

namespace {

constexpr uint8_t Paper = 24, Ink = 200;

void Blit(host::RgbImage& to, const host::RgbImage& from, int x0, int y0) {
  for (int y = 0; y < from.height; ++y) {
    const uint8_t* src = &from.rgb[size_t(y) * from.width * 3];
    std::copy(src, src + size_t(from.width) * 3, &to.rgb[(size_t(y0 + y) * to.width + x0) * 3]);
  }
}

// Text that would run past `width` pixels is cut off.
void Write(host::RgbImage& to, const std::string& text, int x0, int y0, int width, const Font& font) {
  for (size_t i = 0; i < text.size() && int(i + 1) * 8 <= width; ++i) {
    const uint8_t* glyph = &font[size_t(uint8_t(text[i])) * 8];
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit) {
        if (!(glyph[row] >> (7 - bit) & 1)) continue;
        uint8_t* p = &to.rgb[(size_t(y0 + row) * to.width + x0 + int(i) * 8 + bit) * 3];
        p[0] = p[1] = p[2] = Ink;
      }
  }
}

}  // namespace

host::RgbImage FourByThree(const host::RgbImage& frame) {
  host::RgbImage out;
  out.width = frame.width;
  out.height = frame.height * 6 / 5;
  out.rgb.resize(size_t(out.width) * out.height * 3);
  const size_t row = size_t(frame.width) * 3;
  uint8_t* to = out.rgb.data();
  for (const host::SharpTap& t : host::SharpTaps(out.height, frame.height)) {
    const uint8_t *a = &frame.rgb[t.a * row], *b = &frame.rgb[t.b * row];
    for (size_t i = 0; i < row; ++i) to[i] = uint8_t((a[i] * (256 - t.weight) + b[i] * t.weight + 128) >> 8);
    to += row;
  }
  return out;
}

host::RgbImage ComposeSheet(const std::vector<Tile>& tiles, int columns, const Font& font) {
  if (tiles.empty() || columns < 1) throw std::invalid_argument("a sheet needs a frame and a column");
  const int w = tiles[0].frame.width, h = tiles[0].frame.height;
  for (const Tile& t : tiles)
    if (t.frame.width != w || t.frame.height != h || t.frame.rgb.size() != size_t(w) * h * 3)
      throw std::invalid_argument("the frames of a sheet must all have one size");
  const int rows = (int(tiles.size()) + columns - 1) / columns;
  host::RgbImage s;
  s.width = columns * (w + Gap) + Gap;
  s.height = rows * (h + LabelHeight + Gap) + Gap;
  s.rgb.assign(size_t(s.width) * s.height * 3, Paper);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const int x = Gap + int(i % columns) * (w + Gap), y = Gap + int(i / columns) * (h + LabelHeight + Gap);
    Blit(s, tiles[i].frame, x, y);
    Write(s, tiles[i].label, x, y + h + (LabelHeight - 8) / 2, w, font);
  }
  return s;
}

std::string RetraceTime(int retrace) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", retrace / 70.0);
  return text;
}

}  // namespace sheet
