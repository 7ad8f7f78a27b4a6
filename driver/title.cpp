#include "driver/title.h"

#include "gfx/blocks.h"
#include "gfx/draw.h"
#include "gfx/particles.h"
#include "gfx/screen.h"
#include "machine/clock.h"
#include "music/player_clock.h"

namespace {

// The pieces of the picture in PageA, as source rectangles.
void CopyTitle(int16_t x) { CopyBlock(PageA, VgaScreen, 0, 41, 250, 83, x, 65, 320); }
void CopySubtitle(int16_t x) { CopyBlock(PageA, VgaScreen, 76, 8, 238, 20, x, 125, 320); }

void Rain() { UpdateParticles(5, 310, 168, 10, 1); }

}  // namespace

// The subtitle goes on the screen now but stays black until the slide.
void TitleReveal() {
  SetDacColor(31, 0, 0, 0);
  SetDacColor(17, 0, 0, 0);
  CopyTitle(70);
  CopySubtitle(115);
  for (int16_t i = 0; i <= 31; ++i) {
    SetDacColor(16, int16_t(2 * i), int16_t(2 * i), int16_t(2 * i));
    WaitRetrace();
  }
}

void TitleWait() {
  while (CurrentRow < 15) machine::WaitNextTick();
}

// Lines leave out their end point, so rows 30 and 170 keep the racing lines
// while column 40 - i is repainted in the colours of the bands and the panel.
void TitleSlide() {
  for (int16_t i = 0; i <= 40; ++i) {
    const int16_t x = int16_t(40 - i);
    DrawLine(x, 0, x, 30, 2, VgaScreen);
    DrawLine(x, 171, x, 200, 2, VgaScreen);
    DrawLine(x, 31, x, 170, 1, VgaScreen);
    CopyTitle(int16_t(70 - i));
    CopySubtitle(int16_t(115 - i));
    WaitRetrace();
    if (i < 32) SetDacColor(17, int16_t(2 * i), int16_t(2 * i), int16_t(2 * i));
  }
}

void ParticleRain() {
  SetDacColor(10, 0, 0, 0);
  int16_t i = 0;
  for (;;) {
    if (i < 60) {
      ++i;
      SetDacColor(10, int16_t(i / 2), int16_t(i / 2), i);
    }
    Rain();
    WaitRetrace();
    if (CurrentRow >= 48) return;
  }
}

// Colour 4 turns black, so the side column vanishes with everything the
// line leaves behind; the first 31 frames also black out rows 30 up to 0.
void DownwardWipe() {
  SetDacColor(4, 0, 0, 0);
  for (int16_t i = 30; i <= 170; ++i) {
    Rain();
    HLine(0, 320, int16_t(i - 1), 4, VgaScreen);
    HLine(0, 320, i, 3, VgaScreen);
    if (i < 61) HLine(0, 320, int16_t(60 - i), 4, VgaScreen);
    WaitRetrace();
  }
}
