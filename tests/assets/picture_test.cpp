// The two generated pictures: their RIX3 layout and the colours of the
// pieces the scenes copy out of them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <set>

#include "tests/assets/asset_files.h"

namespace {

constexpr int PixelOffset = 778;

struct Rix {
  std::vector<uint8_t> bytes;
  uint8_t At(int x, int y) const { return bytes[PixelOffset + 320 * y + x]; }
};

Rix Load(const char* name) { return {ReadBytes(std::string(ASSET_DIR) + "/" + name)}; }

// Colour counts of the rectangle x1..x2 - 1, y1..y2 - 1.
std::map<int, int> Colours(const Rix& p, int x1, int y1, int x2, int y2) {
  std::map<int, int> counts;
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) ++counts[p.At(x, y)];
  return counts;
}

}  // namespace

TEST(Pictures, AreRix3WithTheirSizesAndPalettes) {
  for (const char* name : {"picture1.rix", "picture2.rix"}) {
    const Rix p = Load(name);
    ASSERT_EQ(p.bytes.size(), 64778u) << name;
    EXPECT_EQ(std::memcmp(p.bytes.data(), "RIX3", 4), 0) << name;
    EXPECT_EQ(Word(p.bytes, 4), 320) << name;
    EXPECT_EQ(Word(p.bytes, 6), 200) << name;
    EXPECT_EQ(p.bytes[8], 0xAF) << name;
    EXPECT_EQ(p.bytes[9], 0) << name;
    for (int i = 10; i < PixelOffset; ++i) ASSERT_LE(p.bytes[i], 63) << name << " palette byte " << i;
  }
}

TEST(Pictures, SkyUsesTheFourRampColoursMostly4And2) {
  const Rix sky = Load("picture1.rix");
  ASSERT_EQ(sky.bytes.size(), 64778u);
  const auto counts = Colours(sky, 0, 0, 320, 200);
  for (const auto& [colour, n] : counts) EXPECT_TRUE(colour == 2 || colour == 4 || colour == 6 || colour == 8) << colour;
  const int dark = counts.count(2) ? counts.at(2) : 0, mid = counts.count(4) ? counts.at(4) : 0;
  EXPECT_GT(dark + mid, 64000 * 3 / 4);
  EXPECT_GT(counts.count(8) ? counts.at(8) : 0, 0);   // something bright: the moon, stars
  // The upper half is shown stretched on its own: it must be sky, not empty.
  EXPECT_GT(Colours(sky, 0, 0, 320, 100).size(), 2u);
}

TEST(Pictures, SheetPiecesHoldOnlyTheirColours) {
  const Rix sheet = Load("picture2.rix");
  ASSERT_EQ(sheet.bytes.size(), 64778u);
  struct Piece {
    const char* name;
    int x1, y1, x2, y2;
    std::set<int> colours;
  };
  const std::set<int> logo{2, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
  const Piece pieces[] = {
      {"caption strip", 0, 0, 200, 7, {2, 16}},  {"logo rows", 0, 8, 74, 36, logo},
      {"subtitle", 76, 8, 238, 20, {1, 17}},     {"title", 0, 41, 250, 83, {1, 16}},
      {"sun, first frame", 0, 83, 40, 130, {1, 254}}, {"sun, second frame", 45, 83, 85, 128, {1, 254}},
  };
  for (const Piece& p : pieces) {
    const auto counts = Colours(sheet, p.x1, p.y1, p.x2, p.y2);
    for (const auto& [colour, n] : counts) EXPECT_TRUE(p.colours.count(colour)) << p.name << " holds colour " << colour;
    if (p.colours == logo) continue;   // its gradient is checked below
    for (int colour : p.colours) EXPECT_TRUE(counts.count(colour)) << p.name << " lacks colour " << colour;
  }
}

TEST(Pictures, LogoGradientRunsDownTheRows) {
  const Rix sheet = Load("picture2.rix");
  ASSERT_EQ(sheet.bytes.size(), 64778u);
  std::array<double, 26> rowSum{};
  std::array<int, 26> count{};
  for (int y = 8; y < 36; ++y)
    for (int x = 0; x < 74; ++x) {
      const int c = sheet.At(x, y);
      if (c >= 16 && c <= 25) rowSum[c] += y, ++count[c];
    }
  for (int c = 16; c <= 25; ++c) EXPECT_GT(count[c], 0) << "colour " << c << " is not in the logo";
  // Each step of the ramp lies lower, on average, than the one before.
  for (int c = 18; c <= 24; ++c) EXPECT_GT(rowSum[c] / count[c], rowSum[c - 1] / count[c - 1]) << c;
}

// What lies around the pieces, as the scenes' copies see it.
TEST(Pictures, SheetEdgesLeaveNoTrails) {
  const Rix sheet = Load("picture2.rix");
  ASSERT_EQ(sheet.bytes.size(), 64778u);
  // The title and subtitle slide left one column a frame with no clearing:
  // their rightmost columns must be paper.
  for (int y = 41; y < 83; ++y) EXPECT_EQ(sheet.At(249, y), 1) << "title, row " << y;
  for (int y = 8; y < 20; ++y) EXPECT_EQ(sheet.At(237, y), 1) << "subtitle, row " << y;
  // The sun climbs a row a frame and only 47 rows from its new top are
  // erased, so the first frame's bottom row must be transparent.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(sheet.At(x, 129), 1) << "sun, column " << x;
  // The logo strip is resampled from one byte past its 74 columns.
  for (int y = 8; y < 36; ++y) EXPECT_EQ(sheet.At(74, y), 2) << "logo, row " << y;
}
