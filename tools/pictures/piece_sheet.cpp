#include "tools/pictures/piece_sheet.h"

#include <cmath>
#include <numbers>
#include <string>

#include "tools/pictures/drawing.h"
#include "tools/pictures/lettering.h"

namespace pictures {

namespace {

const std::string CaptionText = "A SMALL INTRO FOR A LONG NIGHT";
const std::string SubtitleText = "A JOURNEY FROM DUSK TO DAWN";
const std::string TitleText = "DAYBREAK";

void Fill(Picture& p, int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y < y2; ++y)
    for (int x = x1; x < x2; ++x) p.At(x, y) = colour;
}

// The palette the pieces are first shown through: the start-up colours, and
// the sun's yellow.
void StartUpPalette(Picture& p) {
  p.SetColour(1, 31, 15, 15);
  p.SetColour(2, 31, 15, 15);
  p.SetColour(3, 50, 30, 30);
  p.SetColour(4, 40, 20, 20);
  for (int k = 0; k <= 15; ++k) p.SetColour(16 + k, 60 - 2 * k, 48 - 4 * k, 48 - 4 * k);
  int v = 0, step = 6;
  for (int k = 0; k <= 127; ++k) {
    p.SetColour(127 + k, v / 2 + 10, v / 2 + 10, v);
    v += step;
    if (v > 60) v = 60, step = -step;
    if (v < 0) v = 0, step = -step;
  }
  p.SetColour(254, 60, 60, 10);
}

void DrawCaption(Picture& p) {
  // Centred on the 200-pixel strip, one clear row above and below.
  SetText(p, PixelFace::Small, CaptionText, (200 - TextWidth(PixelFace::Small, CaptionText)) / 2, 1, 16);
}

void DrawSubtitle(Picture& p) {
  // Against the strip's left edge: the piece is copied from column 76.
  const int width = TextWidth(PixelFace::Tall, SubtitleText);
  SetText(p, PixelFace::Tall, SubtitleText, 76 + (161 - width) / 2, 10, 17);
}

// The title: heavy pen letters whose lower third is cut by widening dark
// bands, like a sun going down behind the horizon.
void DrawTitle(Picture& p) {
  constexpr double Top = 44, LetterHeight = 36, LetterWidth = 26, Gap = 5, Pen = 3.6;
  const double width = TitleText.size() * LetterWidth + (TitleText.size() - 1) * Gap;
  double x = (250 - width) / 2;
  std::vector<Strokes> letters;
  for (char c : TitleText) {
    letters.push_back(TitleLetter(c, x, Top, LetterWidth, LetterHeight, Pen));
    x += LetterWidth + Gap;
  }
  const int bands[] = {22, 26, 29, 30, 33, 34};   // rows below the letters' top
  for (int y = 41; y < 83; ++y) {
    bool cut = false;
    for (int b : bands) cut |= y == int(Top) + b;
    if (cut) continue;
    for (int xx = 0; xx < 249; ++xx)   // column 249 stays clear: the piece slides left
      for (const Strokes& s : letters)
        if (s.Covers({xx + 0.5, y + 0.5}, Pen)) {
          p.At(xx, y) = 16;
          break;
        }
  }
}

// The logo: a moth, wings spread, filled with the 17..25 gradient from its
// antennae down, marked with eye spots and its wing edges in 16.
void DrawLogo(Picture& p) {
  constexpr double Cx = 37.5;   // the strip shows columns 1..74
  auto inWing = [&](Point q) {
    const double u = std::abs(q.x - Cx);   // the wings mirror round the body
    const Point m{Cx + u, q.y};
    return InEllipse(m, {Cx + 17.5, 16.5}, 18.5, 7.8, -20) || InEllipse(m, {Cx + 12.5, 25}, 11.5, 6.3, 28);
  };
  auto inBody = [&](Point q) {
    return InEllipse(q, {Cx, 22}, 2.6, 10) || InEllipse(q, {Cx, 11.5}, 2.4, 2.4);
  };
  Strokes antennae;
  antennae.Arc({Cx - 9, 13}, 8.5, 4.5, -90, -5);
  antennae.Arc({Cx + 9, 13}, 8.5, 4.5, 185, 270);
  auto spot = [&](Point q) {
    const Point m{Cx + std::abs(q.x - Cx), q.y};
    const double d = std::hypot(m.x - (Cx + 21), m.y - 15.5);
    return d < 1.6 ? 16 : d < 3.2 ? 25 : d < 4.4 ? 16 : 0;
  };
  for (int y = 8; y < 36; ++y)
    for (int x = 0; x < 74; ++x) {
      const Point q{x + 0.5, y + 0.5};
      const uint8_t gradient = uint8_t(17 + (y - 9) * 9 / 27);
      if (inBody(q)) {
        p.At(x, y) = (x + y) % 3 == 0 ? 16 : gradient;
      } else if (antennae.Covers(q, 0.55)) {
        p.At(x, y) = 16;
      } else if (inWing(q)) {
        const bool edge = !inWing({q.x, q.y - 1}) || !inWing({q.x + (q.x < Cx ? -1 : 1), q.y});
        const int s = spot(q);
        p.At(x, y) = edge ? 16 : s ? uint8_t(s) : gradient;
      }
    }
}

// One frame of the sun: a disc, a clear ring, and twelve tapering rays of
// two lengths; the second frame turns the rays by half a step.
void DrawSun(Picture& p, int left, int top, int bottom, double turn, double longRay, double shortRay) {
  const Point c{left + 20.0, 105.5};
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < left + 40; ++x) {
      const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y;
      const double d = std::hypot(dx, dy);
      bool ink = d <= 8.6;
      if (d >= 10.6) {
        const double a = std::atan2(dy, dx) * 180 / std::numbers::pi - turn;
        const double step = std::remainder(a, 30.0);   // offset from the nearest ray
        const int ray = int(std::lround((a - step) / 30.0));
        const double length = ray % 2 == 0 ? longRay : shortRay;
        const double halfWidth = 13.0 * (1 - (d - 10.6) / (length - 10.6));
        ink = d <= length && std::abs(step) <= halfWidth;
      }
      if (ink) p.At(x, y) = 254;
    }
}

}  // namespace

Picture DrawPieceSheet() {
  Picture p;
  StartUpPalette(p);
  Fill(p, 0, 0, 320, 200, 1);
  Fill(p, 0, 0, 320, 8, 2);    // caption strip and the row under it
  Fill(p, 0, 8, 76, 41, 2);    // the logo's surround, column 74 included
  DrawCaption(p);
  DrawLogo(p);
  DrawSubtitle(p);
  DrawTitle(p);
  // The first frame's last row stays clear: the sun climbs one row a frame
  // and the erase behind it covers only 47 rows from its new top.
  DrawSun(p, 0, 83, 129, 0, 19.5, 15.5);
  DrawSun(p, 45, 83, 128, 15, 19.5, 15.5);
  return p;
}

}  // namespace pictures
