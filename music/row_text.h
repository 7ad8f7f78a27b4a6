// The song's cells in the tracker's usual notation: the note, the sample in
// hex and the effect with its value, "C-3 05 A0F"; "--- 00 000" for an
// empty cell.
#pragma once
#include <string>
#include <vector>

#include "music/module.h"
#include "music/song_rows.h"

constexpr size_t CellTextWidth = 10;

// "C-1" to "B-4" for the notes of the period table, "???" for any other
// period, "---" for none.
std::string NoteText(const PatternCell& cell);
std::string CellText(const PatternCell& cell);
// The row's number and its four cells: "17 | C-3 05 A0F | --- 00 000 | ...".
std::string RowText(const SongRow& row);
// The rows from row - around to row + around of the order's pattern, the
// one playing marked: "> 17 | ...", the others "  16 | ..."; an empty line
// where the pattern has none.
std::vector<std::string> RowsText(unsigned order, unsigned row, int around);
