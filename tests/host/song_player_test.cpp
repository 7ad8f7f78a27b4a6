// A song played in real time shows each tick on the terminal as its sound
// is heard: behind an output that has played half a second less than it
// was given, the status line and the rows are half a second behind the
// player.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "host/modplay/song_player.h"
#include "host/modplay/song_run.h"
#include "host/progress.h"
#include "host/sound_out.h"
#include "machine/clock.h"
#include "machine/host.h"
#include "music/module.h"
#include "music/player_clock.h"
#include "tests/music/module_builder.h"

namespace {

constexpr double Behind = 0.5;

// It has played all it was given but the last half second, and lets the
// player run far enough ahead never to wait for it: the run is as fast as
// the machine, and what is heard is known exactly.
class LateSound final : public host::SoundOut {
 public:
  void Queue(const int16_t*, size_t frames) override {
    frames_ += frames;
    if (player) shown.emplace_back(machine::Now(), player->Shown().listened);
  }
  std::optional<double> Played() const override {
    return std::max(double(frames_) / machine::AudioRate - Behind, 0.0);
  }
  double Lead() const override { return Behind + 1; }

  const host::SongPlayer* player = nullptr;
  std::vector<std::pair<machine::Time, machine::Time>> shown;   // as the sound was given: now, and the song shown

 private:
  uint64_t frames_ = 0;
};

TEST(SongPlayer, ShowsEachTickWhenItIsHeard) {
  musictest::TestModule m;
  m.samples[0] = musictest::MakeSample(16, 0, 16);
  m.Cell(0, 0, 0, musictest::Note(13), 1);
  const std::vector<uint8_t> module = m.Bytes();
  ASSERT_EQ(host::StartSong(module, true), LoadOk);
  const machine::Time start = machine::Now();

  LateSound sound;
  host::ProgressBar status(false);
  host::SongPlayer player(module, {.seconds = 3}, nullptr, sound, true, status, nullptr);
  sound.player = &player;
  machine::SetHost(&player);
  EXPECT_EQ(player.Play(), host::SongPlayer::End::Finished);
  PlayerStop();
  machine::SetHost(nullptr);

  size_t checked = 0;
  for (const auto& [now, song] : sound.shown) {
    const double played = machine::ToSeconds(now - start);
    if (played < Behind + 0.1) continue;
    // The last tick heard, at most a tick or two before what is heard now.
    const double behind = played - machine::ToSeconds(song);
    EXPECT_GE(behind, Behind) << "at " << played << " s";
    EXPECT_LE(behind, Behind + 0.05) << "at " << played << " s";
    ++checked;
  }
  EXPECT_GT(checked, 20u) << sound.shown.size();
}

}  // namespace
