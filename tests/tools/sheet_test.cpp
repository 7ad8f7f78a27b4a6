// The contact sheet under the README: tiles, labels and their places.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/sheet/sheet.h"

namespace {

host::RgbImage Solid(int w, int h, uint8_t level) {
  return {w, h, std::vector<uint8_t>(size_t(w) * h * 3, level)};
}

uint8_t At(const host::RgbImage& s, int x, int y) { return s.rgb[(size_t(y) * s.width + x) * 3]; }

// A font whose 'A' is one row of ink, its top row; every other glyph is blank.
sheet::Font BarFont() {
  sheet::Font f{};
  f['A' * 8] = 0xff;
  return f;
}

}  // namespace

TEST(Sheet, TilesGoInRowsWithTheirLabelsUnderThem) {
  constexpr int W = 16, H = 3, G = sheet::Gap;
  const std::vector<sheet::Tile> tiles = {{Solid(W, H, 101), "A"}, {Solid(W, H, 102), "AAA"}, {Solid(W, H, 103), ""}};
  const host::RgbImage s = sheet::ComposeSheet(tiles, 2, BarFont());
  ASSERT_EQ(s.width, 2 * (W + G) + G);
  ASSERT_EQ(s.height, 2 * (H + sheet::LabelHeight + G) + G);
  struct Case {
    int x, y;
    uint8_t level;
  };
  const int row2 = G + H + sheet::LabelHeight + G, label = G + H + (sheet::LabelHeight - 8) / 2;
  const int ink = 200, paper = 24;
  const Case cases[] = {
      {G, G, 101}, {G + W - 1, G + H - 1, 101},                   // the first tile, its corners
      {G - 1, G, paper}, {G + W, G, paper},                       // the gaps around it
      {2 * G + W, G, 102}, {2 * G + 2 * W - 1, G + H - 1, 102},   // the second, beside it
      {G, row2, 103}, {G + W - 1, row2 + H - 1, 103},             // the third starts the next row
      {2 * G + W, row2, paper},                                   // no fourth
      {G, label, ink}, {G + 7, label, ink}, {G + 8, label, paper}, {G, label + 1, paper},   // "A"
      // "AAA": two glyphs fit in the tile's width, the third is left out.
      {2 * G + W + 15, label, ink}, {2 * G + 2 * W, label, paper},
  };
  for (const Case& c : cases) EXPECT_EQ(At(s, c.x, c.y), c.level) << c.x << "," << c.y;
}

TEST(Sheet, RefusesFramesOfDifferentSizes) {
  EXPECT_THROW(sheet::ComposeSheet({}, 4, BarFont()), std::invalid_argument);
  EXPECT_THROW(sheet::ComposeSheet({{Solid(4, 2, 1), ""}, {Solid(4, 3, 1), ""}}, 4, BarFont()), std::invalid_argument);
  EXPECT_THROW(sheet::ComposeSheet({{{4, 2, std::vector<uint8_t>(5)}, ""}}, 4, BarFont()), std::invalid_argument);
}

TEST(Sheet, LabelIsTheTimeTheRetraceBegins) {
  const std::pair<int, const char*> cases[] = {{0, "0.0 s"}, {31, "0.4 s"}, {4540, "64.9 s"}, {5314, "75.9 s"}};
  for (const auto& [retrace, text] : cases) EXPECT_EQ(sheet::RetraceTime(retrace), text) << retrace;
}
