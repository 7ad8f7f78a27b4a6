// The song's rows as the window lays them over the picture: the widest of
// three forms the room holds, the row playing marked, rows the pattern has
// not left empty, a muted channel said in its heading and drawn dim.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/picture/rows_view.h"

namespace {

// Order 6 at row 2: the two rows before the pattern's first are none; on
// the row playing, channel 1 plays C-3 with sample 5 and effect A0F,
// channel 2 E-2 with sample 1 and C20; channel 2 is muted.
host::RowsShown Fixture() {
  host::RowsShown shown;
  shown.order = 6;
  shown.row = 2;
  shown.muted = 0b0010;
  for (int i = 0; i < host::RowsNear::Count; ++i) {
    const int row = 2 + i - host::RowsNear::Around;
    if (row < 0) continue;
    SongRow r;
    r.order = 6;
    r.row = unsigned(row);
    if (row == 2) {
      r.cells[0] = PatternCell{214, 25, 5, 0xA, 0x0F};
      r.cells[1] = PatternCell{339, 17, 1, 0xC, 0x20};
    }
    shown.rows.rows[size_t(i)] = r;
  }
  return shown;
}

TEST(RowsView, LinesInTheWidestFormThatFits) {
  struct Case {
    int columns;
    std::string heading, first, playing;
  };
  const Case cases[] = {
      {56, "  6: | 1          | 2 muted    | 3          | 4         ",
       "   0 | --- 00 000 | --- 00 000 | --- 00 000 | --- 00 000",
       ">  2 | C-3 05 A0F | E-2 01 C20 | --- 00 000 | --- 00 000"},
      {55, "  6: 1          2 muted    3          4         ", "   0 --- 00 000 --- 00 000 --- 00 000 --- 00 000",
       ">  2 C-3 05 A0F E-2 01 C20 --- 00 000 --- 00 000"},
      {47, "  6: 1      2 off  3      4     ", "   0 --- 00 --- 00 --- 00 --- 00", ">  2 C-3 05 E-2 01 --- 00 --- 00"},
      {32, "  6: 1      2 off  3      4     ", "   0 --- 00 --- 00 --- 00 --- 00", ">  2 C-3 05 E-2 01 --- 00 --- 00"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = host::RowsViewLines(Fixture(), c.columns);
    ASSERT_EQ(lines.size(), size_t(1 + host::RowsNear::Count)) << c.columns << " columns";
    EXPECT_EQ(lines[0], c.heading) << c.columns << " columns";
    EXPECT_EQ(lines[1], "") << "no row -2";
    EXPECT_EQ(lines[2], "") << "no row -1";
    EXPECT_EQ(lines[3], c.first) << c.columns << " columns";
    EXPECT_EQ(lines[1 + host::RowsNear::Around], c.playing) << c.columns << " columns";
    for (const std::string& line : lines) EXPECT_LE(int(line.size()), c.columns) << '"' << line << '"';
  }
  EXPECT_TRUE(host::RowsViewLines(Fixture(), 31).empty()) << "too narrow for any form";
}

// The strip: as wide as the form and its margins, a line of ten pixel rows
// each, the row playing on its own band, the muted channel's column dim
// and the others white.
TEST(RowsView, TheStripMarksTheRowPlayingAndDimsTheMutedChannel) {
  const host::TextStrip strip = host::RowsStrip(Fixture(), 58);
  ASSERT_EQ(strip.width, 8 * 58);
  ASSERT_EQ(strip.height, 4 + 10 * (1 + host::RowsNear::Count));
  const auto at = [&](int x, int y) { return strip.argb[size_t(y) * size_t(strip.width) + size_t(x)]; };
  const int playing = 2 + 10 * (1 + host::RowsNear::Around);
  EXPECT_NE(at(1, playing), at(1, playing + 10)) << "the row playing on a band of its own";
  EXPECT_EQ(at(1, playing + 10), at(1, 1)) << "the others on the view's";
  // The glyphs of each channel's cell on the row playing: 8 pixels a glyph
  // after the one of margin, the cells at 7, 20, 33 and 46.
  const auto inks = [&](int cell) {
    std::vector<uint32_t> seen;
    for (int y = playing; y < playing + 10; ++y)
      for (int x = 8 * (1 + cell); x < 8 * (1 + cell + 10); ++x)
        if (at(x, y) >> 24 == 0xFF) seen.push_back(at(x, y));
    return seen;
  };
  const std::vector<uint32_t> heard = inks(7), muted = inks(20);
  ASSERT_FALSE(heard.empty());
  ASSERT_FALSE(muted.empty());
  for (const uint32_t p : heard) EXPECT_EQ(p, 0xFFFFFFFFu);
  for (const uint32_t p : muted) EXPECT_LT(p & 0xFF, 0xC0u) << "dim";
  EXPECT_EQ(host::RowsStrip(Fixture(), 57).width, 8 * 50) << "without the bars";
  EXPECT_EQ(host::RowsStrip(Fixture(), 33).width, 0) << "too narrow: nothing";
}

}  // namespace
