// A fresh machine with a fake card at 240h and the music code in its empty
// state, as start-up leaves it before the module is loaded.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "machine/machine.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"
#include "tests/music/fake_card.h"
#include "tests/music/module_builder.h"
#include "tests/music/music_state.h"

namespace musictest {

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::ResetMachine();
    ForgetMusicState();
    card = std::make_unique<FakeCard>(0x240);
    GusDetect();
    GusInit();
    PlayerReset();
    card->Clear();
  }
  void TearDown() override { card.reset(); }

  uint16_t Load(const TestModule& m) {
    bytes = m.Bytes();
    return LoadModule(bytes.data(), uint16_t(bytes.size()));
  }
  // The player started, as the driver starts it, with the card log cleared.
  void Start() {
    MasterVolume = 15;
    PlayerStart();
    card->Clear();
  }

  std::unique_ptr<FakeCard> card;
  std::vector<uint8_t> bytes;
};

}  // namespace musictest
