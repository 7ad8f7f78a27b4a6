#include "music/row_text.h"

#include <cstdio>

std::string NoteText(const PatternCell& cell) {
  static const char* const Names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  if (cell.Period == 0) return "---";
  if (cell.NoteIndex == 0) return "???";
  const int n = cell.NoteIndex - 1;   // note 1 is C-1
  return Names[n % 12] + std::to_string(n / 12 + 1);
}

std::string CellText(const PatternCell& cell) {
  char text[32];
  std::snprintf(text, sizeof text, "%s %02X %X%02X", NoteText(cell).c_str(), unsigned(cell.Sample),
                unsigned(cell.Effect & 15), unsigned(cell.Parameter));
  return text;
}

std::string RowText(const SongRow& row) {
  char number[16];
  std::snprintf(number, sizeof number, "%2u", row.row);
  std::string text = number;
  for (const PatternCell& cell : row.cells) text.append(" | ").append(CellText(cell));
  return text;
}

std::vector<std::string> RowsText(unsigned order, unsigned row, int around) {
  std::vector<std::string> lines;
  for (const std::optional<SongRow>& r : RowsAround(order, int(row), around, around))
    lines.push_back(r ? (r->row == row ? "> " : "  ") + RowText(*r) : std::string());
  return lines;
}
