#include "driver/interludes.h"

#include "driver/intro.h"
#include "gfx/draw.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "gfx/tick_hook.h"
#include "machine/clock.h"
#include "machine/state.h"

uint16_t BarPos, BarPrev, CurtainReach, CurtainPrev;
int16_t BarSpeed, BarScale;
SNAPSHOT_STATE(BarPos);
SNAPSHOT_STATE(BarPrev);
SNAPSHOT_STATE(CurtainReach);
SNAPSHOT_STATE(CurtainPrev);
SNAPSHOT_STATE(BarSpeed);
SNAPSHOT_STATE(BarScale);

// A light-green bar hangs from the top on the right with its edge falling,
// mirrored on the left; each bounce on row 200 reverses and halves the speed.
// Runs below row 199 or above row 0 land in the margin or wrap round the
// screen's window, as they always did.
void BouncingBars() {
  SetDacColor(1, 31, 15, 15);
  machine::FillBytes(VgaScreen, 0, 1, PageSize);
  for (int16_t i = 0; i <= 15; ++i) {
    SetDacColor(1, int16_t(31 - i), int16_t(i + 15), 15);
    WaitRetrace();
  }
  SetDacColor(2, 25, 48, 25);
  BarPrev = 0;
  BarPos = 1280;
  BarScale = 4;
  BarSpeed = 80;
  FlushKeyboard();
  do {
    const int16_t top = int16_t(BarPos >> 8), prev = int16_t(BarPrev >> 8);
    if (prev <= top)
      for (int16_t y = prev; y <= top; ++y) HLine(260, 320, y, 2, VgaScreen);
    for (int16_t y = top; y <= top + 6; ++y) HLine(260, 320, y, 1, VgaScreen);
    if (prev <= top)
      for (int16_t y = prev; y <= top; ++y) HLine(0, 60, int16_t(200 - y), 2, VgaScreen);
    for (int16_t y = top; y <= top + 6; ++y) HLine(0, 60, int16_t(200 - y), 1, VgaScreen);
    BarPrev = BarPos;
    BarPos = uint16_t(BarPos + BarSpeed / BarScale);
    BarSpeed = int16_t(BarSpeed + BarScale * 100);
    if (BarPos >= 51200) {
      BarPos = 51200;
      BarScale = int16_t(BarScale * 2);
      BarSpeed = int16_t(-BarSpeed);
    }
    WaitRetrace();
  } while (BarScale < 200);
}

// Paced by the tick count, not the retrace: a pass that found no new tick
// waits for the next one before the loop goes round again.
void CurtainWipe() {
  CurtainReach = 0;
  CurtainPrev = 0;
  for (;;) {
    for (uint16_t x = CurtainPrev; x <= CurtainReach; ++x) ScreenVLine(int16_t(319 - x), 0, 100, 2);
    for (uint16_t x = CurtainPrev; x <= CurtainReach; ++x) ScreenVLine(int16_t(x), 100, 100, 2);
    CurtainPrev = CurtainReach;
    const uint16_t ticks = TickCount;
    CurtainReach = uint16_t(CurtainReach + 16 * ticks);
    TickCount = 0;
    SetDacColor(2, int16_t(CurtainReach / 9 + 25), int16_t(CurtainReach / 22 + 48), int16_t(CurtainReach / 9 + 25));
    if (CurtainPrev >= 319) return;
    if (ticks == 0) machine::WaitNextTick();
  }
}

void GreyFade() {
  for (int16_t i = 60; i >= 0; --i) {
    SetDacColor(2, i, i, i);
    WaitRetrace();
  }
}

// Every row pair has its own colour index; two blue ramps run down the
// indices, one a step per frame and one two, and light the word as they
// pass its colours 23..30.
void GreetsScreen() {
  for (int16_t c = 0; c <= 255; ++c) SetDacColor(c, 0, 0, 0);
  for (uint16_t i = 0; i <= 100; ++i) machine::FillBytes(VgaScreen, uint16_t(640 * i), uint8_t(i), 640);
  DrawBigText("Greets", 30, 30, 6, 6, 30, 30, VgaScreen, 320, 1);
  for (int16_t i = 0; i <= 112; ++i) {
    for (int16_t p = 1; p <= 10; ++p) {
      SetDacColor(int16_t(i + p), int16_t(2 * p), int16_t(2 * p), int16_t(5 * p));
      SetDacColor(int16_t(2 * i + p + 1), int16_t(2 * p), int16_t(2 * p), int16_t(5 * p));
    }
    WaitRetrace();
  }
}
