#include "driver/opening.h"

#include "gfx/blocks.h"
#include "gfx/draw.h"
#include "gfx/screen.h"
#include "gfx/trig.h"
#include "machine/clock.h"
#include "machine/state.h"
#include "music/player_clock.h"

uint16_t RaceStep, ColumnHeight, StripX, StripPhase, StripLines;
int16_t StripDrop, CaptionX, WaveTop, RampBuilt, WavePhase;
SNAPSHOT_STATE(RaceStep);
SNAPSHOT_STATE(ColumnHeight);
SNAPSHOT_STATE(StripX);
SNAPSHOT_STATE(StripPhase);
SNAPSHOT_STATE(StripLines);
SNAPSHOT_STATE(StripDrop);
SNAPSHOT_STATE(CaptionX);
SNAPSHOT_STATE(WaveTop);
SNAPSHOT_STATE(RampBuilt);
SNAPSHOT_STATE(WavePhase);

namespace {

// "From order 1, row N": the order is not told apart from order 0, which
// with this song ends at row 7.
bool FromOrder1Row(uint8_t row) { return CurrentOrder >= 2 || CurrentRow >= row; }

bool Order2FromRow(uint8_t row) { return CurrentOrder == 2 && CurrentRow >= row; }

void RacingLines() {
  if (RaceStep < 320 && CurrentOrder == 1) {
    PutPixel(int16_t(320 - RaceStep), 170, 3, VgaScreen);
    PutPixel(int16_t(RaceStep), 30, 3, VgaScreen);
    ++RaceStep;
  }
}

void SideColumn() {
  if (FromOrder1Row(32) && ColumnHeight < 200) {
    ++ColumnHeight;
    // Rows 170 and 30 carry the racing lines on across the column.
    HLine(0, 40, int16_t(200 - ColumnHeight), ColumnHeight == 30 || ColumnHeight == 170 ? 3 : 4, VgaScreen);
  }
}

// Each logo row stretched by its own cosine, 10 degrees a row and 7 a frame.
// The margin runs go below row 199 too, into the margin and round to the
// top band, where they change nothing visible.
void LogoStrip() {
  if (!FromOrder1Row(15) || StripDrop >= 32) return;
  uint16_t j = StripPhase;
  for (int16_t i = 0; i <= int16_t(StripLines / 2); ++i) {
    const int16_t t = int16_t(CosTable[j] / 16);
    const int16_t y = int16_t(172 + StripDrop + i);
    HLine(int16_t(StripX - 12), int16_t(StripX + 14), y, 2, VgaScreen);
    HLine(int16_t(StripX + 66), int16_t(StripX + 84), y, 2, VgaScreen);
    if (y < 199)
      StretchSpan({PageA, 0}, uint16_t((i + 8) * 320), 74, uint16_t(74 + t), int16_t(StripX - t / 2), y);
    j += 10;
    if (j > 360) j -= 360;
  }
  if (CurrentOrder == 2) {
    HLine(210, 319, int16_t(171 + StripDrop), 2, VgaScreen);
    ++StripDrop;
  }
  if (StripX < 236) StripX += 4;
  StripPhase += 7;
  if (StripPhase > 360) StripPhase -= 360;
  if (StripLines < 54) ++StripLines;
}

void CaptionStrip() {
  if (Order2FromRow(15) && CaptionX < 75) {
    CaptionX += 4;
    FillBox(int16_t(CaptionX - 6), 1, CaptionX, 10, 2, VgaScreen);
    CopyBlock(PageA, VgaScreen, 0, 0, 200, 7, CaptionX, 1, 320);
  }
}

// The ramp of colours 127..253 zoomed by a cosine, 3 degrees a band and 11 a
// frame; the bands read PageB around the ramp, where colour 2 shows.
void GradientWave() {
  if (!FromOrder1Row(48) || WaveTop >= 40) return;
  if (RampBuilt < 127) {
    PageB[uint16_t(127 + 2 * RampBuilt)] = uint8_t(127 + RampBuilt);
    PageB[uint16_t(128 + 2 * RampBuilt)] = uint8_t(127 + RampBuilt);
    ++RampBuilt;
  }
  int16_t j = WavePhase;
  for (int16_t i = WaveTop; i <= 40; ++i) {
    const int16_t t = int16_t(CosTable[j] >> 2);
    StretchSpanRepeat({PageB, uint16_t(127 + t)}, 0, uint16_t(255 - 2 * t), 280, 40, int16_t(4 * i));
    j = int16_t(j + 3);
    if (j > 360) j = int16_t(j - 360);
  }
  WavePhase = int16_t(WavePhase + 11);
  if (WavePhase > 360) WavePhase = int16_t(WavePhase - 360);
}

// A colour-3 line four rows a frame down the panel, colour 1 behind it.
void DownwardLine() {
  if (Order2FromRow(47) && WaveTop < 45) {
    if (WaveTop != 10)
      for (int16_t d = 10; d <= 13; ++d) HLine(40, 320, int16_t(4 * WaveTop - d), 1, VgaScreen);
    ++WaveTop;
    HLine(40, 320, int16_t(4 * WaveTop - 10), 3, VgaScreen);
  }
}

// Colour 1 to black in 32 frames while rows 1..15 are painted colour 2 from
// column 40 on, which erases the caption strip.
void FadeOut() {
  if (CurrentOrder == 2 && CurrentRow == 15) RaceStep = 31;   // in every frame of that row
  if (Order2FromRow(55)) {
    SetDacColor(1, int16_t(RaceStep), int16_t(RaceStep / 2), int16_t(RaceStep / 2));
    if (RaceStep > 0) --RaceStep;
    if (RaceStep > 15) HLine(40, 320, int16_t(31 - RaceStep), 2, VgaScreen);
  }
}

}  // namespace

void OpeningScene() {
  RaceStep = 0;
  ColumnHeight = 0;
  StripX = 40;
  StripPhase = 0;
  StripLines = 3;
  StripDrop = 0;
  CaptionX = 42;
  WaveTop = 10;
  RampBuilt = 0;
  WavePhase = 0;
  OpeningLoop();
}

void OpeningLoop() {
  for (;;) {
    machine::ResumePoint();
    RacingLines();
    SideColumn();
    LogoStrip();
    CaptionStrip();
    WaitRetrace();
    GradientWave();
    DownwardLine();
    FadeOut();
    if (CurrentOrder == 3) return;
  }
}
