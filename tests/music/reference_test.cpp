// The song position of this player, tick by tick, against libopenmpt playing
// the same module. Where this player is meant to differ, the comparison says so.
#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <memory>

#include "tests/music/player_fixture.h"

namespace musictest {
namespace {

struct Place {
  int order, row;
  bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Place& p) { return o << p.order << ":" << p.row; }

// At 48 kHz a tick of tempo T lasts 120000 / T samples; the tempos used here
// divide 120000, so one tick renders as a whole number of frames.
constexpr int32_t Rate = 48000;
constexpr size_t Lead = 40;   // frames that make the library process the next tick

int32_t CurrentTempo(openmpt_module* mod) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  return openmpt_module_get_current_tempo(mod);
#pragma GCC diagnostic pop
}

std::vector<Place> LibraryPlaces(const std::vector<uint8_t>& module, int ticks) {
  std::unique_ptr<openmpt_module, void (*)(openmpt_module*)> mod(
      openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr),
      openmpt_module_destroy);
  EXPECT_NE(mod, nullptr);
  if (!mod) return {};
  openmpt_module_set_repeat_count(mod.get(), -1);
  std::vector<float> left(4000), right(4000);
  std::vector<Place> out;
  for (int i = 0; i < ticks; ++i) {
    openmpt_module_read_float_stereo(mod.get(), Rate, Lead, left.data(), right.data());
    const int32_t tempo = CurrentTempo(mod.get());
    EXPECT_EQ(120000 % tempo, 0) << "tempo " << tempo << " does not fit whole frames";
    openmpt_module_read_float_stereo(mod.get(), Rate, size_t(120000 / tempo) - Lead, left.data(), right.data());
    out.push_back({openmpt_module_get_current_order(mod.get()), openmpt_module_get_current_row(mod.get())});
  }
  return out;
}

struct OurTick {
  Place place;
  bool rowStart;   // the tick processed a row
  bool jump;       // the row being played carries a break or jump
};

class Reference : public PlayerTest {
 protected:
  std::vector<OurTick> OurPlaces(int ticks) {
    Begin();
    std::vector<OurTick> out;
    bool jump = false;
    for (int i = 0; i < ticks; ++i) {
      PlayerTick();
      if (RowTick == 1) jump = JumpPending;
      out.push_back({{CurrentOrder, CurrentRow}, RowTick == 1, jump});
    }
    return out;
  }

  // Tick by tick the positions agree, with the differences this player is
  // built to have:
  // - during the ticks after the first of a row with a break or jump, this
  //   player already shows the target (the library shows the target only
  //   when it is played);
  // - a target past the song's last order is shown for one tick before the
  //   player takes it back to order 0.
  void Compare(const TestModule& module, int ticks) {
    const std::vector<uint8_t> b = module.Bytes();
    const std::vector<Place> theirs = LibraryPlaces(b, ticks);
    ASSERT_EQ(theirs.size(), size_t(ticks));
    m = module;
    const std::vector<OurTick> ours = OurPlaces(ticks);
    int rows = 0;
    for (int i = 0; i < ticks; ++i) {
      const OurTick& t = ours[i];
      rows += t.rowStart;
      if (t.rowStart || !t.jump) {
        ASSERT_EQ(t.place, theirs[i]) << "tick " << i + 1 << (t.rowStart ? ", a row start" : "");
        continue;
      }
      // The next row the library plays is the target.
      int next = i + 1;
      while (next < ticks && !ours[next].rowStart) ++next;
      if (next == ticks) break;
      Place target = theirs[next];
      if (t.place.order == module.songLength && ours[i - 1].place.order != module.songLength)
        target.order = module.songLength;
      ASSERT_EQ(t.place, target) << "tick " << i + 1 << " of a row with a jump";
    }
    EXPECT_GT(rows, ticks / 32) << "rows were played";
  }
};

TEST_F(Reference, SpeedAndTempoChanges) {
  TestModule s;
  s.songLength = 3;
  s.orders = {0, 1, 0};
  s.Effect(0, 0, 0, 0xF, 0x03);
  s.Effect(0, 4, 1, 0xF, 0x96);   // tempo 150
  s.Effect(0, 9, 2, 0xF, 0x0A);
  s.Effect(0, 12, 3, 0xF, 0x64);  // tempo 100
  s.Effect(0, 13, 0, 0xF, 0x01);
  s.Effect(0, 20, 0, 0xF, 0x1F);
  s.Effect(0, 21, 1, 0xF, 0x50);  // tempo 80
  s.Effect(0, 22, 0, 0xF, 0x02);
  s.Effect(1, 0, 0, 0xF, 0xC8);   // tempo 200
  s.Effect(1, 30, 2, 0xF, 0x7D);  // back to 125
  s.Effect(1, 31, 2, 0xF, 0x04);
  s.Cell(0, 0, 1, 428, 1);
  s.Cell(1, 5, 3, 214, 2);
  Compare(s, 1500);
}

TEST_F(Reference, PatternBreaks) {
  TestModule s;
  s.songLength = 5;
  s.orders = {0, 1, 2, 1, 3};
  s.Effect(0, 7, 0, 0xD, 0x00);
  s.Effect(1, 3, 2, 0xD, 0x32);   // decimal: row 32
  s.Effect(1, 40, 1, 0xD, 0x15);
  s.Effect(2, 63, 3, 0xD, 0x63);  // the last row, to the last row
  s.Effect(3, 0, 0, 0xD, 0x10);   // on the last order: wraps to order 0, row 10
  s.Effect(0, 12, 3, 0xF, 0x02);
  Compare(s, 1200);
}

TEST_F(Reference, PositionJumps) {
  TestModule s;
  s.songLength = 6;
  s.orders = {0, 1, 2, 3, 2, 1};
  s.Effect(0, 10, 1, 0xB, 0x02);
  s.Effect(2, 5, 0, 0xB, 0x03);   // back and forth
  s.Effect(3, 20, 3, 0xB, 0x01);
  s.Effect(1, 16, 2, 0xB, 0x03);
  s.Effect(1, 0, 0, 0xF, 0x03);
  s.Effect(3, 0, 0, 0xF, 0x05);
  Compare(s, 1500);
}

TEST_F(Reference, NoteDelaysLeaveThePositionAlone) {
  TestModule s;
  s.songLength = 2;
  s.orders = {0, 1};
  for (int r = 0; r < 64; r += 2) s.Cell(0, r, r % 4, 428, 1, 0xE, uint8_t(0xD0 | (r / 2 % 8)));
  s.Effect(0, 30, 1, 0xF, 0x03);
  s.Cell(1, 0, 0, 214, 2, 0xE, 0xD5);
  s.Effect(1, 1, 1, 0xD, 0x20);
  s.Cell(1, 33, 2, 300, 1, 0xE, 0xD9);   // a delay longer than the row: never starts
  Compare(s, 900);
}

}  // namespace
}  // namespace musictest
