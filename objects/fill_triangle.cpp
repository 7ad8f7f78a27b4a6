#include "objects/fill_triangle.h"

#include <cstring>
#include <utility>

#include "machine/state.h"

Target TriangleTarget;
SNAPSHOT_STATE(TriangleTarget);

namespace {

// The slope stored for an edge of no height. An edge is taken as missing
// exactly when its slope has this value, whatever its height.
constexpr int32_t MissingEdge = int32_t(4096u << 16);

// a * 65536 / b in 16.16, truncated; 0 for b = 0. The one quotient that does
// not fit 32 bits, -32768.0 / -1, wraps to -32768.0. The dividend fits 32
// bits, so the division needs no more.
int32_t Slope16(int16_t a, int16_t b) {
  const int32_t scaled = int32_t(uint32_t(int32_t(a)) << 16);
  if (b == 0) return 0;
  if (b == -1) return int32_t(0u - uint32_t(scaled));
  return scaled / b;
}
// a * 256 / b in 8.8, truncated and kept to 16 bits; 0 for b = 0.
int16_t Slope8(int16_t a, int16_t b) { return b == 0 ? 0 : int16_t(int32_t(a) * 256 / b); }

int32_t Add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// The state carried down the rows: the row's offset, the edges in 16.16, the
// left-edge colour and the colour across the row in 8.8, and their steps.
struct Rows {
  uint16_t RowPos;
  int32_t XL, XR, SL, SR;
  int16_t CL, CD, dCL, dCD;

  // n rows at once, exactly as n single steps with their wrap-around.
  void Advance(uint32_t n) {
    CL = int16_t(uint32_t(uint16_t(CL)) + n * uint16_t(dCL));
    CD = int16_t(uint32_t(uint16_t(CD)) + n * uint16_t(dCD));
    XR = int32_t(uint32_t(XR) + n * uint32_t(SR));
    XL = int32_t(uint32_t(XL) + n * uint32_t(SL));
    RowPos = uint16_t(RowPos + 320 * n);
  }
};

// A whole number as 16.16.
int32_t Fixed(int16_t v) { return int32_t(uint32_t(int32_t(v)) << 16); }

// count pixels from offset start with colours colour, colour + step, ...
// Only the picture's 64000 bytes are written: a row that an edge has carried
// off the page loses what falls in the margin or wraps round the window.
void PutRun(Target target, uint16_t start, int16_t count, int16_t colour, int16_t step) {
  uint16_t c = uint16_t(colour);
  if (uint32_t(start) + uint32_t(count) <= PageSize) {
    uint8_t* p = target.base + start;
    if (step == 0) {
      std::memset(p, uint8_t(c >> 8), size_t(count));
      return;
    }
    for (int16_t i = 0; i < count; ++i, c = uint16_t(c + uint16_t(step))) p[i] = uint8_t(c >> 8);
    return;
  }
  for (int16_t i = 0; i < count; ++i, c = uint16_t(c + uint16_t(step))) {
    const uint16_t at = uint16_t(start + i);
    if (at < PageSize) target[at] = uint8_t(c >> 8);
  }
}

void AddOne(Target target, uint16_t start, int16_t count) {
  if (uint32_t(start) + uint32_t(count) <= PageSize) {
    uint8_t* p = target.base + start;
    for (int16_t i = 0; i < count; ++i) p[i] = uint8_t(p[i] + 1);
    return;
  }
  for (int16_t i = 0; i < count; ++i) {
    const uint16_t at = uint16_t(start + i);
    if (at < PageSize) target[at] = uint8_t(target[at] + 1);
  }
}

template <bool Additive>
void DrawRow(Target target, const Rows& r, bool clipped) {
  const int16_t L = int16_t(r.XL >> 16), R = int16_t(r.XR >> 16);
  const int16_t n = int16_t(R + 1 - L);
  if (n <= 0) return;
  if (Additive && !clipped && (uint16_t(r.CL) >> 8) != 0) return AddOne(target, uint16_t(r.RowPos + L), n);
  const int16_t st = n == 1 ? r.CD : int16_t(r.CD / (n - 1));
  if (!clipped) return PutRun(target, uint16_t(r.RowPos + L), n, r.CL, st);
  if (L > 320) return;
  int16_t E = int16_t(R + 1);
  if (E < 0) return;
  if (E > 320) E = 320;
  if (L >= 0) {
    PutRun(target, uint16_t(r.RowPos + L), int16_t(E - L), r.CL, st);
  } else {
    // Written from column E - 1 leftwards to 0, starting with the colour of
    // the row's right end and stepping back by st: the same bytes as a run
    // from column 0 with the colour reached there.
    const int16_t right = int16_t(r.CL + r.CD);
    PutRun(target, r.RowPos, E, int16_t(right - (E - 1) * st), st);
  }
}

template <bool Additive>
void Fill(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t c1, int16_t c2,
          int16_t c3, Target target) {
  if ((x1 >= 320 && x2 >= 320 && x3 >= 320) || (x1 < 0 && x2 < 0 && x3 < 0)) return;
  auto order = [&](int16_t& xa, int16_t& ya, int16_t& ca, int16_t& xb, int16_t& yb, int16_t& cb) {
    if (ya > yb) {
      std::swap(xa, xb);
      std::swap(ya, yb);
      std::swap(ca, cb);
    }
  };
  order(x1, y1, c1, x2, y2, c2);
  order(x2, y2, c2, x3, y3, c3);
  order(x1, y1, c1, x3, y3, c3);
  order(x1, y1, c1, x2, y2, c2);
  if (y1 == y3 || y1 > 199 || y3 < 0) return;

  const int32_t S13 = Slope16(int16_t(x1 - x3), int16_t(y1 - y3));
  const int16_t C13 = Slope8(int16_t(c1 - c3), int16_t(y1 - y3));
  int32_t S12 = MissingEdge, S23 = MissingEdge;
  int16_t C12 = 0, C23 = 0;
  if (y1 < y2) {
    S12 = Slope16(int16_t(x1 - x2), int16_t(y1 - y2));
    C12 = Slope8(int16_t(c1 - c2), int16_t(y1 - y2));
  }
  if (y2 < y3) {
    S23 = Slope16(int16_t(x2 - x3), int16_t(y2 - y3));
    C23 = Slope8(int16_t(c2 - c3), int16_t(y2 - y3));
  }
  // Decided once for the whole triangle: with every corner on the screen's
  // columns no row needs cutting.
  const bool clipped = !(x1 >= 0 && x1 <= 319 && x2 >= 0 && x2 <= 319 && x3 >= 0 && x3 <= 319);
  if (y2 > 199) y2 = 200;
  if (y3 > 199) y3 = 200;

  Rows r{};
  r.RowPos = uint16_t(320 * y1);
  r.XL = r.XR = Fixed(x1);
  r.CL = int16_t(c1 * 256);
  r.CD = 0;
  auto draw = [&](int16_t from, int16_t to) {
    for (int16_t y = from; y < to; ++y) {
      DrawRow<Additive>(target, r, clipped);
      r.CL = int16_t(r.CL + r.dCL);
      r.CD = int16_t(r.CD + r.dCD);
      r.XR = Add32(r.XR, r.SR);
      r.XL = Add32(r.XL, r.SL);
      r.RowPos = uint16_t(r.RowPos + 320);
    }
  };

  if (S12 != MissingEdge) {
    const bool longLeft = S13 < S12;
    if (longLeft) {
      r.SL = S13, r.dCL = C13, r.SR = S12, r.dCD = int16_t(C12 - C13);
    } else {
      r.SL = S12, r.dCL = C12, r.SR = S13, r.dCD = int16_t(C13 - C12);
    }
    if (y2 < 0) {
      r.Advance(uint32_t(y2 - y1));
      y1 = y2;
    } else if (y1 < 0) {
      r.Advance(uint32_t(-y1));
      y1 = 0;
    }
    draw(y1, y2);
    if (S23 == MissingEdge) return;
    // The edge that ended at corner 2 gives way to the lower edge; every
    // position and colour reached stays.
    if (longLeft) {
      r.SR = S23, r.dCD = int16_t(C23 - C13);
    } else {
      r.SL = S23, r.dCL = C23, r.dCD = int16_t(C13 - C23);
    }
  } else {
    if (S23 == MissingEdge) return;
    if (x1 > x2) {
      r.XL = Fixed(x2), r.XR = Fixed(x1);
      r.CL = int16_t(c2 * 256), r.CD = int16_t((c1 - c2) * 256);
      r.SL = S23, r.dCL = C23, r.SR = S13, r.dCD = int16_t(C13 - C23);
    } else {
      r.XL = Fixed(x1), r.XR = Fixed(x2);
      r.CL = int16_t(c1 * 256), r.CD = int16_t((c2 - c1) * 256);
      r.SL = S13, r.dCL = C13, r.SR = S23, r.dCD = int16_t(C23 - C13);
    }
  }
  if (y2 < 0) {
    r.Advance(uint32_t(-y2));
    y2 = 0;
  }
  draw(y2, y3);
}

}  // namespace

void FillTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t c1, int16_t c2,
                  int16_t c3) {
  Fill<false>(x1, y1, x2, y2, x3, y3, c1, c2, c3, TriangleTarget);
}

void FillTriangleAdditive(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3, int16_t c1,
                          int16_t c2, int16_t c3, Target target) {
  Fill<true>(x1, y1, x2, y2, x3, y3, c1, c2, c3, target);
}
