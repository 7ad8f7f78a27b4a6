// Plays a module built in the test tick by tick through PlayerTick and keeps
// what each tick wrote to the card.
#pragma once
#include <vector>

#include "music/gus.h"
#include "music/tables.h"
#include "tests/music/music_fixture.h"

namespace musictest {

struct TickRecord {
  uint8_t order, row;
  std::vector<RegisterWrite> writes;
  // Writes of one register of one voice on this tick.
  std::vector<uint16_t> Of(uint8_t voice, uint8_t reg) const {
    std::vector<uint16_t> out;
    for (const RegisterWrite& w : writes)
      if (w.voice == voice && w.reg == reg) out.push_back(w.value);
    return out;
  }
  // Voice starts: control writes that let the voice run.
  int Starts(uint8_t voice) const {
    int n = 0;
    for (uint16_t v : Of(voice, 0x00)) n += (v & 3) == 0;
    return n;
  }
};

class PlayerTest : public MusicTest {
 protected:
  // Sample 1: 200 bytes looping over bytes 20..60, volume 40. Sample 2: 100
  // bytes played once, volume 30. Sample 3: 100 bytes, finetune +1.
  void SetUp() override {
    MusicTest::SetUp();
    m = TestModule{};
    m.samples[0] = MakeSample(100, 10, 20, 40);
    m.samples[1] = MakeSample(50, 0, 0, 30);
    m.samples[2] = MakeSample(50, 0, 0, 64, 1);
  }
  void Begin() {
    ASSERT_EQ(Load(m), 0);
    Start();
  }
  // n player ticks; each record holds the position and the card writes.
  std::vector<TickRecord> Ticks(int n) {
    std::vector<TickRecord> out;
    for (int i = 0; i < n; ++i) {
      card->Clear();
      PlayerTick();
      out.push_back({CurrentOrder, CurrentRow, card->writes});
    }
    return out;
  }
  // The value a voice register holds after each of the records, -1 before
  // the first write.
  static std::vector<int32_t> Trace(const std::vector<TickRecord>& ticks, uint8_t voice, uint8_t reg,
                                    int32_t before = -1) {
    std::vector<int32_t> out;
    int32_t v = before;
    for (const TickRecord& t : ticks) {
      const std::vector<uint16_t> w = t.Of(voice, reg);
      if (!w.empty()) v = w.back();
      out.push_back(v);
    }
    return out;
  }
  static int32_t Freq(int period) { return FrequencyTable[period]; }
  static int32_t Vol(int volume) { return 15 * VolumeTable[volume]; }

  TestModule m;
};

}  // namespace musictest
