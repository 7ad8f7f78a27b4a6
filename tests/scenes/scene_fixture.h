// The Pages of the graphics fixture, a host that plays the song's part for a
// scene frame by frame, and the 50 Hz tick count.
#pragma once
#include <cstdint>
#include <vector>

#include "driver/tick_hook.h"
#include "machine/clock.h"
#include "machine/host.h"
#include "music/player_clock.h"
#include "tests/gfx/gfx_fixture.h"

class Scenes : public Gfx {
 protected:
  // Counts the frames shown (from 1). From frame `from` on, the song stands
  // at (order, row); every frame adds ticksPerFrame to TickCount, in the
  // frame's retrace wait, before the scene reads it.
  struct SongScript final : machine::Host {
    struct Position {
      uint64_t from;
      uint8_t order, row;
    };
    std::vector<Position> positions;
    uint16_t ticksPerFrame = 0;
    uint64_t frames = 0;

    void ShowFrame(uint64_t, machine::Time, const uint8_t*, const machine::Palette&) override {
      ++frames;
      for (const Position& p : positions)
        if (p.from == frames) {
          CurrentOrder = NextOrder = p.order;
          CurrentRow = NextRow = p.row;
        }
      TickCount = uint16_t(TickCount + ticksPerFrame);
    }
  };

  void SetUp() override {
    Gfx::SetUp();
    for (uint8_t& b : SongPositionBytes) b = 0;
    TickCount = 0;
    machine::SetHost(&song);
  }
  void TearDown() override { machine::SetHost(nullptr); }

  // The tick hook in front of the BIOS clock, and the timer at 50 Hz.
  static void StartTicks() {
    InstallTickHook(TickHook);
    SetTimerRate(23863);
  }

  SongScript song;
};
