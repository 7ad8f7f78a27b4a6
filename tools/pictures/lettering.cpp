#include "tools/pictures/lettering.h"

#include <cstring>
#include <stdexcept>

#include "tools/lettering/tall_capitals.h"

namespace pictures {

namespace {

using PixelGlyph = lettering::Glyph;

// Capitals five rows tall, for the caption strip.
constexpr PixelGlyph SmallFace[] = {
    {'A', {".##.", "#..#", "####", "#..#", "#..#"}},  {'B', {"###.", "#..#", "###.", "#..#", "###."}},
    {'C', {".###", "#...", "#...", "#...", ".###"}},  {'D', {"###.", "#..#", "#..#", "#..#", "###."}},
    {'E', {"####", "#...", "###.", "#...", "####"}},  {'F', {"####", "#...", "###.", "#...", "#..."}},
    {'G', {".###", "#...", "#.##", "#..#", ".###"}},  {'H', {"#..#", "#..#", "####", "#..#", "#..#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}},       {'J', {"..##", "...#", "...#", "#..#", ".##."}},
    {'K', {"#..#", "#.#.", "##..", "#.#.", "#..#"}},  {'L', {"#...", "#...", "#...", "#...", "####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}}, {'N', {"#..#", "##.#", "#.##", "#..#", "#..#"}},
    {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},  {'P', {"###.", "#..#", "###.", "#...", "#..."}},
    {'Q', {".##.", "#..#", "#..#", "#.#.", ".#.#"}},  {'R', {"###.", "#..#", "###.", "#.#.", "#..#"}},
    {'S', {".###", "#...", ".##.", "...#", "###."}},  {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#..#", "#..#", "#..#", "#..#", ".##."}},  {'V', {"#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}}, {'X', {"#..#", "#..#", ".##.", "#..#", "#..#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},       {'Z', {"####", "..#.", ".#..", "#...", "####"}},
    {' ', {"..", "..", "..", "..", ".."}},            {'-', {"...", "...", "###", "...", "..."}},
    {'.', {".", ".", ".", ".", "#"}},                 {'*', {".#.", "###", ".#.", "...", "..."}},
};

const PixelGlyph& Find(PixelFace face, char c) {
  const PixelGlyph* begin = face == PixelFace::Small ? std::begin(SmallFace) : std::begin(lettering::TallCapitals);
  const PixelGlyph* end = face == PixelFace::Small ? std::end(SmallFace) : std::end(lettering::TallCapitals);
  for (const PixelGlyph* g = begin; g != end; ++g)
    if (g->c == c) return *g;
  throw std::runtime_error(std::string("no glyph for '") + c + "' in the picture lettering");
}

int Rows(PixelFace face) { return face == PixelFace::Small ? 5 : 7; }

}  // namespace

int TextWidth(PixelFace face, const std::string& text) {
  int w = 0;
  for (char c : text) w += int(std::strlen(Find(face, c).rows[0])) + 1;
  return text.empty() ? 0 : w - 1;
}

void SetText(Picture& p, PixelFace face, const std::string& text, int x, int y, uint8_t colour) {
  for (char c : text) {
    const PixelGlyph& g = Find(face, c);
    const int w = int(std::strlen(g.rows[0]));
    for (int r = 0; r < Rows(face); ++r)
      for (int i = 0; i < w; ++i)
        if (g.rows[r][i] == '#') p.At(x + i, y + r) = colour;
    x += w + 1;
  }
}

Strokes TitleLetter(char c, double x, double y, double w, double h, double pen) {
  // Stroke centres keep the pen inside the box.
  const double l = x + pen, r = x + w - pen, t = y + pen, b = y + h - pen, m = (t + b) / 2;
  const double cx = (l + r) / 2;
  const double bowl = (m - t) / 2;   // radius of a half-height bowl
  Strokes s;
  switch (c) {
    case 'A': {
      const double arch = (r - l) / 2;
      s.Line({{l, b}, {l, t + arch}});
      s.Arc({cx, t + arch}, arch, arch, 180, 360);
      s.Line({{r, t + arch}, {r, b}});
      s.Line({{l, m + pen}, {r, m + pen}});
      break;
    }
    case 'B':
      s.Line({{l, t}, {l, b}});
      s.Line({{l, t}, {r - bowl, t}});
      s.Arc({r - bowl, t + bowl}, bowl, bowl, -90, 90);
      s.Line({{l, m}, {r - bowl, m}});
      s.Arc({r - bowl, m + bowl}, bowl, bowl, -90, 90);
      s.Line({{r - bowl, b}, {l, b}});
      break;
    case 'D': {
      const double round = (r - l) * 0.55;
      s.Line({{l, t}, {l, b}});
      s.Line({{l, t}, {r - round, t}});
      s.Arc({r - round, t + round}, round, round, -90, 0);
      s.Line({{r, t + round}, {r, b - round}});
      s.Arc({r - round, b - round}, round, round, 0, 90);
      s.Line({{r - round, b}, {l, b}});
      break;
    }
    case 'E':
      s.Line({{r, t}, {l, t}, {l, b}, {r, b}});
      s.Line({{l, m}, {r - pen, m}});
      break;
    case 'K':
      s.Line({{l, t}, {l, b}});
      s.Line({{r, t}, {l + pen, m + pen * 0.3}});
      s.Line({{cx - pen * 0.5, m - pen * 0.6}, {r, b}});
      break;
    case 'R':
      s.Line({{l, b}, {l, t}, {r - bowl, t}});
      s.Arc({r - bowl, t + bowl}, bowl, bowl, -90, 90);
      s.Line({{r - bowl, m}, {l, m}});
      s.Line({{cx, m}, {r, b}});
      break;
    case 'Y':
      s.Line({{l, t}, {l, m - bowl}});
      s.Arc({cx, m - bowl}, cx - l, bowl, 180, 90);
      s.Arc({cx, m - bowl}, r - cx, bowl, 0, 90);
      s.Line({{r, t}, {r, m - bowl}});
      s.Line({{cx, m}, {cx, b}});
      break;
    default:
      throw std::runtime_error(std::string("no title letter '") + c + "'");
  }
  return s;
}

}  // namespace pictures
