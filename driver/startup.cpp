#include "assets/assets.h"
#include "driver/intro.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/screen.h"
#include "gfx/tick_hook.h"
#include "gfx/trig.h"
#include "machine/runtime.h"
#include "machine/vga.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"
#include "objects/load_object.h"
#include "objects/object_over_picture.h"

#include <cstring>

namespace {

void FirstPalette() {
  SetDacColor(1, 0, 0, 0);
  std::memset(VgaScreen.base, 1, 64000);
  std::memset(VgaScreen.base + 54400, 2, 9600);   // rows 170..199
  std::memset(VgaScreen.base, 2, 9600);           // rows 0..29
  // Colours 1 and 2 rise together, so the bands of colour 2 stay unseen.
  for (int16_t i = 1; i <= 31; ++i) {
    SetDacColor(1, i, i / 2, i / 2);
    SetDacColor(2, i, i / 2, i / 2);
    WaitRetrace();
  }
  for (int16_t k = 0; k <= 15; ++k) SetDacColor(16 + k, 60 - 2 * k, 48 - 4 * k, 48 - 4 * k);
  SetDacColor(3, 50, 30, 30);
  SetDacColor(4, 40, 20, 20);
}

// Colours 127..254: a bright ramp whose blue follows a triangle wave.
void ColourRamp() {
  int16_t v = 0, step = 6;
  for (int16_t k = 0; k <= 127; ++k) {
    SetDacColor(127 + k, v / 2 + 10, v / 2 + 10, v);
    v += step;
    if (v > 60) {
      v = 60;
      step = -step;
    }
    if (v < 0) {
      v = 0;
      step = -step;
    }
  }
}

void SetUpParticles() {
  for (int i = 1; i <= ParticleCount; ++i) {
    ParticleTable.X[i] = machine::Random(319);
    do {
      ParticleTable.VX[i] = int16_t(machine::Random(5) - 2);
    } while (ParticleTable.VX[i] == 0);
    ParticleTable.Y[i] = 23040;
    ParticleTable.VY[i] = int16_t(machine::Random(768) + 256);
  }
}

}  // namespace

// Brings the machine into the state every scene relies on, in this order.
void StartUp() {
  machine::SetVideoMode13();
  machine::Randomize();
  // The card, the player's empty state and the song; without a card all of
  // this runs the same and the song position still comes from the timer.
  GusDetect();
  GusInit();
  PlayerReset();
  LoadModule(ModuleImage, ModuleImageSize);
  BuildTrigTable();
  MasterVolume = 15;
  FirstPalette();
  // The player clock on the timer, then the tick count in front of it.
  PlayerStart();
  InstallTickHook(TickHook);
  AllocatePages();
  LoadObject(TitleObject, "Pros3.Jaf");
  std::memcpy(Font8x8, Font8x8Image, FontBytes);
  std::memcpy(PageA.base, RixPicture2 + RixPixelOffset, PageSize);
  std::memset(PageB.base, 2, 3200);   // rows 0..9
  ColourRamp();
  SetUpParticles();
}
