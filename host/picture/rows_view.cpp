#include "host/picture/rows_view.h"

#include <algorithm>
#include <cstdio>

#include "music/row_text.h"

namespace host {

namespace {

constexpr int Glyph = 8;
constexpr int Line = 10;                   // a line of glyphs with a row above and below
constexpr int Border = 2;                  // rows above the first line and below the last
constexpr uint32_t Band = 0xC0000000;      // black, 3/4 opaque, as the status line's
constexpr uint32_t Playing = 0xE0284078;   // under the row playing
constexpr uint32_t Ink = 0xFFFFFFFF;
constexpr uint32_t Heading = 0xFFFFD040;
constexpr uint32_t Dim = 0xFF808080;       // a muted channel's column

// How a row is laid out: the row's number in four glyphs ("> 17"), then each
// channel's cell after what lies between them.
struct Form {
  const char* between;
  size_t cell;          // glyphs of a cell: the whole of it, or its note and sample
  const char* muted;    // what a muted channel's heading says after its number
};

constexpr Form Forms[] = {{" | ", CellTextWidth, " muted"}, {" ", CellTextWidth, " muted"}, {" ", 6, " off"}};
constexpr size_t Number = 4;

size_t Width(const Form& f) { return Number + ChannelTotal * (std::char_traits<char>::length(f.between) + f.cell); }

// The first glyph of channel c's cell.
size_t CellStart(const Form& f, int c) {
  return Number + size_t(c + 1) * std::char_traits<char>::length(f.between) + size_t(c) * f.cell;
}

const Form* FormFor(int columns) {
  for (const Form& f : Forms)
    if (int(Width(f)) <= columns) return &f;
  return nullptr;
}

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::vector<std::string> Lines(const RowsShown& shown, const Form& f) {
  char number[16];
  std::snprintf(number, sizeof number, "%3u:", shown.order);
  std::vector<std::string> lines{number};
  for (int c = 0; c < ChannelTotal; ++c) {
    const std::string heading = std::to_string(c + 1) + (shown.muted >> c & 1 ? f.muted : "");
    lines[0].append(f.between).append(Padded(heading, f.cell));
  }
  for (const std::optional<SongRow>& r : shown.rows.rows) {
    if (!r) {
      lines.emplace_back();
      continue;
    }
    std::snprintf(number, sizeof number, "%s%2u", r->row == shown.row ? "> " : "  ", r->row);
    std::string line = number;
    for (const PatternCell& cell : r->cells) line.append(f.between).append(CellText(cell).substr(0, f.cell));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::vector<std::string> RowsViewLines(const RowsShown& shown, int columns) {
  const Form* f = FormFor(columns);
  return f ? Lines(shown, *f) : std::vector<std::string>{};
}

TextStrip RowsStrip(const RowsShown& shown, int columns) {
  TextStrip strip;
  const Form* f = FormFor(columns - 2);
  if (!f) return strip;
  const std::vector<std::string> lines = Lines(shown, *f);
  strip.width = Glyph * int(Width(*f) + 2);
  strip.height = 2 * Border + Line * int(lines.size());
  strip.argb.assign(size_t(strip.width) * size_t(strip.height), Band);
  const size_t playing = 1 + RowsNear::Around;
  for (size_t i = 0; i < lines.size(); ++i) {
    const int top = Border + Line * int(i);
    if (i == playing && !lines[i].empty())
      std::fill_n(strip.argb.begin() + long(top) * strip.width, Line * strip.width, Playing);
    for (size_t j = 0; j < lines[i].size(); ++j) {
      uint32_t ink = i == 0 ? Heading : Ink;
      for (int c = 0; c < ChannelTotal; ++c)
        if (shown.muted >> c & 1 && j >= CellStart(*f, c) && j < CellStart(*f, c) + f->cell) ink = Dim;
      DrawGlyph(strip, Glyph * int(j + 1), top + 1, lines[i][j], ink);
    }
  }
  return strip;
}

}  // namespace host
