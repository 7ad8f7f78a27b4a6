// font_preview FONT OUTDIR: the font as the scenes draw it, as PNG sheets.
//   font-16.png  every glyph opened column by column at 16x16, as the caption
//                writer draws it (upper pixel row doubled, lower row single)
//   font-48.png  a few lines scaled 6 x 6 with the row gradient of the
//                greetings screen
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/png/png_file.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

struct Sheet {
  int width, height;
  std::vector<Rgb> pixels;
  Sheet(int w, int h, Rgb paper) : width(w), height(h), pixels(size_t(w) * h, paper) {}
  void Put(int x, int y, Rgb c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
  }
  void Save(const std::string& path) const {
    host::WritePngRgb(path, width, height, reinterpret_cast<const uint8_t*>(pixels.data()));
  }
};

Rgb Dac(int r, int g, int b) { return {uint8_t(r * 255 / 63), uint8_t(g * 255 / 63), uint8_t(b * 255 / 63)}; }

bool Ink(const std::vector<uint8_t>& font, int glyph, int row, int bit) { return font[glyph * 8 + row] >> bit & 1; }

// One glyph as the caption writer leaves it: font bit b at x = penX + 14 - 2b,
// even strip rows two pixels wide (x - 1 and x), odd rows one pixel (x - 1).
void CaptionGlyph(Sheet& s, const std::vector<uint8_t>& font, int glyph, int penX, int penY, Rgb ink) {
  for (int bit = 0; bit < 8; ++bit) {
    const int x = penX + 14 - 2 * bit;
    for (int i = 0; i < 16; ++i) {
      if (!Ink(font, glyph, i / 2, bit)) continue;
      s.Put(x - 1, penY + i, ink);
      if (i % 2 == 0) s.Put(x, penY + i, ink);
    }
  }
}

// One glyph scaled, each glyph row a shade darker, as the big text is drawn.
void BigGlyph(Sheet& s, const std::vector<uint8_t>& font, int glyph, int x, int y, int scale, int topLevel) {
  for (int r = 0; r < 8; ++r) {
    const int v = topLevel - 5 * r;
    const Rgb c = Dac(v * 2 / 5, v * 2 / 5, v);
    for (int col = 0; col < 8; ++col) {
      if (!Ink(font, glyph, r, 7 - col)) continue;
      for (int dy = 1; dy <= scale; ++dy)
        for (int dx = 1; dx <= scale; ++dx) s.Put(x + col * scale + dx, y + r * scale + dy, c);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_preview FONT OUTDIR\n");
    return 2;
  }
  std::vector<uint8_t> font(2048);
  std::ifstream in(argv[1], std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(font.data()), font.size())) {
    std::fprintf(stderr, "font_preview: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string dir = argv[2];

  // 16 glyphs a line, 20 pixels apart, on the dark sky of the caption scene.
  Sheet caption(16 * 20 + 8, 16 * 20 + 8, Dac(2, 3, 12));
  for (int g = 0; g < 256; ++g) CaptionGlyph(caption, font, g, 4 + (g % 16) * 20, 4 + (g / 16) * 20, Dac(0, 50, 0));
  caption.Save(dir + "/font-16.png");

  const char* lines[] = {"Greets", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz",
                         "0123456789 [] ", "!\"#$%&'()*+,-./", ":;<=>?@\\^_`{|}~"};
  Sheet big(15 * 48 + 16, 8 * 52 + 16, Dac(2, 2, 5));
  int y = 8;
  for (const char* line : lines) {
    int x = 8;
    for (const char* p = line; *p; ++p, x += 48) BigGlyph(big, font, uint8_t(*p), x, y, 6, 50);
    y += 52;
  }
  big.Save(dir + "/font-48.png");
  return 0;
}
