// The Pages of the graphics fixture, a host that plays the song's part for a
// scene frame by frame, and the 50 Hz tick count.
#pragma once
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "gfx/tick_hook.h"
#include "machine/clock.h"
#include "machine/host.h"
#include "machine/vga.h"
#include "music/player_clock.h"
#include "tests/gfx/gfx_fixture.h"

using Offsets = std::set<uint16_t>;

class Scenes : public Gfx {
 protected:
  // The offsets of columns x1..x2 of rows y1..y2.
  static Offsets Box(int x1, int x2, int y1, int y2) {
    Offsets s;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) s.insert(uint16_t(320 * y + x));
    return s;
  }
  // A DAC entry as it stands.
  static std::array<int, 3> Colour(int i) {
    const machine::Palette& p = machine::DacPalette();
    return {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  }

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
