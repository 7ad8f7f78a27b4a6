// The rows of the song as a host reads them: the loaded pattern data for
// an order and a row, in the tracker's notation, read without changing the
// player or the machine.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "machine/snapshot.h"
#include "music/row_text.h"
#include "music/song_rows.h"
#include "tests/music/player_fixture.h"

namespace musictest {
namespace {

PatternCell Cell(uint16_t period, uint8_t sample, uint8_t effect = 0, uint8_t parameter = 0) {
  return {period, NoteIndexOf(period), sample, effect, parameter};
}

TEST(RowText, CellsInTheTrackersNotation) {
  struct Case {
    PatternCell cell;
    const char* text;
  };
  const Case cases[] = {
      {Cell(0, 0), "--- 00 000"},
      {Cell(Note(1), 1), "C-1 01 000"},
      {Cell(Note(14), 5, 0xA, 0x0F), "C#2 05 A0F"},
      {Cell(Note(25), 31, 0xF, 0x7D), "C-3 1F F7D"},
      {Cell(Note(48), 0, 0x0, 0x37), "B-4 00 037"},
      {Cell(300, 2, 0xE, 0xC2), "??? 02 EC2"},   // a period the table does not have
      {Cell(0, 0, 0xD, 0x00), "--- 00 D00"},
      {Cell(0, 0xAB, 0, 0), "--- AB 000"},       // a sample number past the slots
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CellText(c.cell), c.text);
    EXPECT_EQ(CellText(c.cell).size(), CellTextWidth);
  }
  SongRow row{3, 7, {Cell(Note(25), 5, 0xA, 0x0F), Cell(0, 0), Cell(Note(13), 1), Cell(0, 0, 0xF, 0x06)}};
  EXPECT_EQ(RowText(row), " 7 | C-3 05 A0F | --- 00 000 | C-2 01 000 | --- 00 F06");
}

class SongRows : public PlayerTest {
 protected:
  // Order 0 plays pattern 1, order 1 pattern 0: a different cell on every
  // row of each, so that every place is told apart.
  void SetUp() override {
    PlayerTest::SetUp();
    m.songLength = 2;
    m.orders[0] = 1;
    m.orders[1] = 0;
    for (int p = 0; p < 2; ++p)
      for (int r = 0; r < 64; ++r) m.Cell(p, r, r % 4, Note(1 + (r + 7 * p) % 48), uint8_t(1 + p), 0xC, uint8_t(r));
    Begin();
  }
  // The cells the test wrote, by pattern, row and channel.
  static PatternCell Written(int pattern, int row, int channel) {
    if (channel != row % 4) return Cell(0, 0);
    return Cell(Note(1 + (row + 7 * pattern) % 48), uint8_t(1 + pattern), 0xC, uint8_t(row));
  }
  static void ExpectRow(const std::optional<SongRow>& got, unsigned order, int row, int pattern) {
    ASSERT_TRUE(got) << "order " << order << " row " << row;
    EXPECT_EQ(got->order, order);
    EXPECT_EQ(got->row, unsigned(row));
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(CellText(got->cells[size_t(c)]), CellText(Written(pattern, row, c)))
          << "order " << order << " row " << row << " channel " << c;
  }
};

// At every row the player processes, the row it reads is the one the
// module holds for that place, and reading it changes nothing.
TEST_F(SongRows, TheRowPlayingIsThePatternsRow) {
  for (int tick = 0; tick < 6 * 80; ++tick) {
    PlayerTick();
    if (RowTick != 1) continue;
    const machine::Snapshot before = machine::TakeSnapshot();
    const std::optional<SongRow> row = SongRowAt(CurrentOrder, CurrentRow);
    const std::vector<std::optional<SongRow>> around = RowsAround(CurrentOrder, CurrentRow, 3, 3);
    EXPECT_TRUE(machine::SnapshotBytes(machine::TakeSnapshot()) == machine::SnapshotBytes(before))
        << "reading the rows changed the machine";
    ExpectRow(row, CurrentOrder, CurrentRow, OrderList[CurrentOrder]);
    ASSERT_EQ(around.size(), 7u);
    for (int i = 0; i < 7; ++i) {
      const int r = CurrentRow + i - 3;
      if (r < 0 || r > 63)
        EXPECT_FALSE(around[size_t(i)]) << "row " << r;
      else
        ExpectRow(around[size_t(i)], CurrentOrder, r, OrderList[CurrentOrder]);
    }
  }
  EXPECT_EQ(CurrentOrder, 1) << "the song got to its second order";
}

// The lines a viewer shows: the row playing marked, rows past the pattern
// left empty.
TEST_F(SongRows, RowsTextMarksTheRowPlaying) {
  const std::vector<std::string> lines = RowsText(1, 1, 2);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "   0 | " + CellText(Written(0, 0, 0)) + " | --- 00 000 | --- 00 000 | --- 00 000");
  EXPECT_EQ(lines[2], ">  1 | --- 00 000 | " + CellText(Written(0, 1, 1)) + " | --- 00 000 | --- 00 000");
  EXPECT_EQ(lines[3].substr(0, 6), "   2 |");
  EXPECT_EQ(lines[4].substr(0, 6), "   3 |");
  EXPECT_EQ(RowsText(0, 63, 1).back(), "");
}

// Where the player plays an empty row, there is none to show: past the
// pattern, past the order list, a pattern whose block is gone. An order past
// the song's length but in the list plays its entry, and shows it.
TEST_F(SongRows, NoRowWhereThePlayerPlaysAnEmptyOne) {
  EXPECT_FALSE(SongRowAt(0, 64));
  EXPECT_FALSE(SongRowAt(0, -1));
  EXPECT_FALSE(SongRowAt(128, 0));
  ExpectRow(SongRowAt(5, 9), 5, 9, 0);
  PatternBlock* held = Patterns[1];
  Patterns[1] = nullptr;
  EXPECT_FALSE(SongRowAt(0, 0));
  Patterns[1] = held;
  ExpectRow(SongRowAt(0, 63), 0, 63, 1);
}

}  // namespace
}  // namespace musictest
