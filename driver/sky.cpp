#include "driver/sky.h"

#include "driver/intro.h"
#include "driver/timeline.h"
#include "gfx/blocks.h"
#include "gfx/draw.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "gfx/trig.h"
#include "machine/clock.h"
#include "machine/runtime.h"
#include "machine/state.h"
#include "music/player_clock.h"

using machine::Random;

int16_t SunX, SunY, SunFrame, RiseRow, PenX, PenY, GlyphStep, StepDelay;
const char CaptionText[] = "   FIRST\r PRESENTED\r  AT THE\rFERNFEAST ][\r";
uint16_t CaptionPosition;
SNAPSHOT_STATE(SunX);
SNAPSHOT_STATE(SunY);
SNAPSHOT_STATE(SunFrame);
SNAPSHOT_STATE(RiseRow);
SNAPSHOT_STATE(PenX);
SNAPSHOT_STATE(PenY);
SNAPSHOT_STATE(GlyphStep);
SNAPSHOT_STATE(StepDelay);
SNAPSHOT_STATE(CaptionPosition);

// Every row of the panel gets a colour of its own, 63 + y, and the sky
// fades in from black, the horizon first.
void Sky() {
  SetDacColor(1, 0, 0, 0);
  machine::FillBytes(VgaScreen, 0, 1, 54400);
  for (int16_t p = 0; p <= 170; ++p) SetDacColor(int16_t(63 + p), 0, 0, 0);
  for (int16_t y = 0; y <= 170; ++y)
    for (int16_t x = 0; x < 320; ++x) {
      uint8_t& pixel = VgaScreen[uint16_t(320 * y + x)];
      if (pixel == 1) pixel = uint8_t(63 + y);
    }
  for (int16_t q = 63; q >= 1; --q) {
    for (int16_t p = 0; p <= 170; ++p)
      SetDacColor(int16_t(63 + p), ClampNonNegative(int16_t(p / 12 - q)), ClampNonNegative(int16_t(p / 10 - q)),
                  ClampNonNegative(int16_t(p / 3 - q)));
    WaitRetrace();
  }
  // Greens for the thicket; from colour 15 on the value passes 63 and wraps.
  for (int16_t i = 4; i <= 20; ++i) SetDacColor(i, 0, int16_t(3 * i + 20), 0);
}

// Strokes from the horizon in n segments, leaning one way, rising less and
// brightening towards the tip.
void Thicket() {
  for (int16_t i = 0; i <= 300; ++i) {
    int16_t x = int16_t(Random(20) + 60), y = 170;
    const int16_t n = int16_t(Random(10) + 1);
    int16_t d;
    do {
      d = int16_t(Random(3) - 2);
    } while (d == 0);
    for (int16_t p = 1; p <= n; ++p) {
      const int16_t fromX = x, fromY = y;
      if (d == -1)
        x = int16_t(x + Random(uint16_t(n)));
      else
        x = int16_t(x - Random(uint16_t(n)));
      y = int16_t(y - Random(uint16_t((n - p) * 4)));
      DrawLine(fromX, fromY, x, y, int16_t(p + 3), VgaScreen);
    }
  }
}

void CaptionSetup() {
  SetDacColor(254, 60, 60, 10);   // the sun's yellow
  SunY = 200;
  CaptionPosition = 0;
  CopyPage(VgaScreen, PageB);     // the clean background the sun is erased from
  GlyphStep = 3;
  PenX = 131;
  PenY = 50;
  StepDelay = 0;
  FlushKeyboard();
  SunFrame = 0;
  SunX = 80;
  RequestPosition(4, 10);
  RiseRow = 170;
}

void CaptionWait() {
  while (!(CurrentOrder == 4 && CurrentRow >= 15)) machine::WaitNextTick();
}

// A glyph opens from its middle outwards, a pair of columns every second
// frame; the carriage returns take their four steps too, drawing nothing.
void CaptionWriter() {
  const uint8_t ch = uint8_t(CaptionText[CaptionPosition]);
  if (StepDelay < 2 || ch == 0) return;
  if (ch >= 16) {
    DrawGlyphColumn(ch, GlyphStep, int16_t(PenX + 14 - 2 * GlyphStep), PenY, 10);
    DrawGlyphColumn(ch, int16_t(7 - GlyphStep), int16_t(PenX + 2 * GlyphStep), PenY, 10);
  }
  if (--GlyphStep == -1) {
    GlyphStep = 3;
    PenX = int16_t(PenX + 16);
    ++CaptionPosition;
    if (CaptionText[CaptionPosition] == '\r') {
      PenX = 115;
      PenY = int16_t(PenY + 17);
    }
  }
  StepDelay = 0;
}

// The sun rises behind the thicket and the text (the masked copy writes only
// over the sky's colours above 63); in order 5 a line climbs from the horizon
// and leaves colour 2, which is below the threshold, so the sun goes with it.
void SunriseCaption() {
  for (;;) {
    machine::ResumePoint();   // the scene's state is all in its globals here
    if (SunY < 160) {
      CopyBlock(PageB, VgaScreen, int16_t(SunX - 2), SunY, int16_t(SunX + 44), int16_t(SunY + 47), int16_t(SunX - 2),
                SunY, 320);
      if (SunFrame < 15)
        CopyBlockMasked(PageA, VgaScreen, 0, 83, 40, 130, SunX, SunY, 320, 1, 63);
      else
        CopyBlockMasked(PageA, VgaScreen, 45, 83, 85, 128, SunX, SunY, 320, 1, 63);
      if (++SunFrame == 30) SunFrame = 0;
    }
    if (CurrentOrder == 5) {
      if (SunX < 300) ++SunX;
      for (Target t : {VgaScreen, PageB}) {
        HLine(0, 320, int16_t(RiseRow + 1), 2, t);
        HLine(0, 320, RiseRow, 3, t);
      }
      if (RiseRow > -1) --RiseRow;
    }
    if (SunY > 2) --SunY;
    CaptionWriter();
    ++StepDelay;
    WaitRetrace();
    if (CurrentOrder == 5 && CurrentRow >= 23) break;
  }
  RequestPosition(5, 23);
}
