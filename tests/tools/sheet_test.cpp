// The contact sheet under the README: tiles, labels and their places.
#include <gtest/gtest.h>

#include <algorithm>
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

// 320x200 becomes 320x240, as the window shows it: the rows in order, none
// left out, each a source row or (at the edges of the blown-up rows) a
// blend of two neighbours; two thirds of them stay exactly a source row, as
// blowing up by a whole factor keeps them, where plain linear scaling would
// blend nearly all.
TEST(Sheet, FramesAreShownAtFourByThreeSharply) {
  const auto rows = [](uint8_t (*level)(int)) {
    host::RgbImage frame = Solid(320, 200, 0);
    for (int y = 0; y < 200; ++y) std::fill_n(&frame.rgb[size_t(y) * 320 * 3], 320 * 3, level(y));
    return sheet::FourByThree(frame);
  };
  const host::RgbImage ramp = rows([](int y) { return uint8_t(y); });
  ASSERT_EQ(ramp.width, 320);
  ASSERT_EQ(ramp.height, 240);
  EXPECT_EQ(At(ramp, 0, 0), 0);
  EXPECT_EQ(At(ramp, 0, 239), 199);
  for (int y = 1; y < 240; ++y) {
    EXPECT_GE(At(ramp, 0, y), At(ramp, 0, y - 1)) << "row " << y;
    EXPECT_LE(At(ramp, 0, y), At(ramp, 0, y - 1) + 1) << "row " << y << " leaves a source row out";
    for (int x = 1; x < 320; ++x) ASSERT_EQ(At(ramp, x, y), At(ramp, 0, y)) << x << "," << y;
  }
  const host::RgbImage stripes = rows([](int y) { return uint8_t(y % 2 ? 200 : 0); });
  int sharp = 0;
  for (int y = 0; y < 240; ++y) sharp += At(stripes, 0, y) == 0 || At(stripes, 0, y) == 200;
  EXPECT_EQ(sharp, 160);
  EXPECT_EQ(sheet::FourByThree(Solid(4, 5, 7)).height, 6);
}
