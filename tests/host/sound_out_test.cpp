// The sound outputs: a tee plays one and keeps all in the other; the tape
// hands on the card's sound at the pace the show plays at; the sound
// device's output gives the device the sound at the level asked for, and
// its count of what the device took is the play clock once it has played.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/tape_speed.h"
#include "host/sdl/device_out.h"
#include "host/sound_out.h"

namespace {

// An output that notes what it is given and asked.
struct Noting final : host::SoundOut {
  std::vector<int16_t> samples;
  std::optional<double> played;
  int drops = 0, level = -1;
  std::optional<bool> paused;
  std::optional<double> pace;
  void Queue(const int16_t* s, size_t frames) override { samples.insert(samples.end(), s, s + 2 * frames); }
  std::optional<double> Played() const override { return played; }
  double Latency() const override { return 0.25; }
  double Lead() const override { return 0.5; }
  bool Waits() const override { return true; }
  void Drop() override { ++drops; }
  void Pause(bool p) override { paused = p; }
  void Level(int percent, bool muted) override { level = muted ? 0 : percent; }
  void Pace(double factor) override { pace = factor; }
};

TEST(SoundTee, PlaysTheFirstAndKeepsAllOfItInTheSecond) {
  Noting heard, kept;
  host::SoundTee tee(heard, kept);
  const int16_t sound[] = {1, -1, 2, -2, 3, -3};
  tee.Queue(sound, 3);
  heard.played = 1.5;
  tee.Drop();
  tee.Pause(true);
  tee.Level(40, false);
  tee.Pace(0.5);
  tee.Queue(sound, 1);
  EXPECT_EQ(heard.samples, (std::vector<int16_t>{1, -1, 2, -2, 3, -3, 1, -1}));
  EXPECT_EQ(kept.samples, heard.samples) << "the copy keeps what was dropped from the one heard";
  EXPECT_EQ(tee.Played(), 1.5);
  EXPECT_EQ(tee.Latency(), 0.25);
  EXPECT_EQ(tee.Lead(), 0.5);
  EXPECT_TRUE(tee.Waits());
  EXPECT_EQ(heard.drops, 1);
  EXPECT_EQ(heard.paused, true);
  EXPECT_EQ(heard.level, 40);
  EXPECT_EQ(heard.pace, 0.5);
  EXPECT_EQ(kept.drops, 0) << "the controls are the heard one's";
  EXPECT_EQ(kept.paused, std::nullopt);
  EXPECT_EQ(kept.level, -1);
  EXPECT_EQ(kept.pace, std::nullopt) << "the copy keeps the show's own pace";
}

// The card's samples at each pace: as they are; at 1/n, n for each, the
// last of them the card's own and the others on the line from the one
// before; at 2, the mean of each two. Left and right apart.
TEST(TapeSpeed, HandsOnTheCardsSoundAtThePace) {
  struct Case {
    double pace;
    std::vector<int16_t> out;
  };
  const std::vector<int16_t> card = {400, -400, 800, -800, 0, 100, -1000, 1000};
  const Case cases[] = {
      {1, card},
      {0.5, {200, -200, 400, -400, 600, -600, 800, -800, 400, -350, 0, 100, -500, 550, -1000, 1000}},
      {0.25, {100, -100, 200, -200, 300, -300, 400, -400, 500, -500, 600, -600, 700, -700, 800, -800,
              600, -575, 400, -350, 200, -125, 0, 100, -250, 325, -500, 550, -750, 775, -1000, 1000}},
      {2, {600, -600, -500, 550}},
  };
  for (const Case& c : cases) {
    Noting heard;
    host::TapeSpeed tape(heard);
    tape.Pace(c.pace);
    tape.Queue(card.data(), 2);
    tape.Queue(card.data() + 4, 2);
    EXPECT_EQ(heard.samples, c.out) << "at " << c.pace;
  }
}

// A group begun at one pace is handed on when the pace changes; one begun
// before a drop is forgotten with what was queued. The rest is the heard
// output's.
TEST(TapeSpeed, ChangesPaceBetweenSamplesAndPassesTheRestOn) {
  Noting heard;
  host::TapeSpeed tape(heard);
  const int16_t a[] = {100, 10, 300, 30, 500, 50};
  tape.Pace(2);
  tape.Queue(a, 3);
  tape.Pace(1);
  EXPECT_EQ(heard.samples, (std::vector<int16_t>{200, 20, 500, 50})) << "the odd one alone";
  tape.Pace(2);
  tape.Queue(a, 1);
  tape.Drop();
  tape.Queue(a + 2, 2);
  EXPECT_EQ(heard.samples, (std::vector<int16_t>{200, 20, 500, 50, 400, 40})) << "the one before the drop is gone";
  EXPECT_EQ(heard.drops, 1);
  heard.played = 2.5;
  tape.Pause(true);
  tape.Level(30, false);
  EXPECT_EQ(tape.Played(), 2.5);
  EXPECT_EQ(tape.Latency(), 0.25);
  EXPECT_EQ(tape.Lead(), 0.5);
  EXPECT_TRUE(tape.Waits());
  EXPECT_EQ(heard.paused, true);
  EXPECT_EQ(heard.level, 30);
  EXPECT_EQ(heard.pace, std::nullopt) << "the tape is the pace; the output hears it as it is";
}

// A device that takes what it is given at once.
class TakingDevice final : public host::SoundDevice {
 public:
  explicit TakingDevice(bool opens, std::vector<int16_t>& got) : opens_(opens), got_(got) {}
  bool Open(std::string& error) override {
    if (!opens_) error = "none here";
    return open_ = opens_;
  }
  bool IsOpen() const override { return open_; }
  void Queue(const int16_t* s, size_t frames) override {
    got_.insert(got_.end(), s, s + 2 * frames);
    taken_ += int64_t(frames);
  }
  void Clear() override {}
  void Pause(bool) override {}
  int64_t QueuedFrames() const override { return 0; }
  int64_t ConsumedFrames() const override { return taken_; }
  double BufferSeconds() const override { return 0.01; }
  void Drain(double) override { Close(); }
  void Close() override { open_ = false; }

 private:
  bool opens_, open_ = false;
  std::vector<int16_t>& got_;
  int64_t taken_ = 0;
};

TEST(DeviceOut, GivesTheDeviceTheSoundAtTheLevelAskedFor) {
  std::vector<int16_t> got;
  host::DeviceOut out(0.035, std::make_unique<TakingDevice>(true, got));
  std::string error;
  ASSERT_TRUE(out.Open(error));
  EXPECT_EQ(out.Played(), std::nullopt) << "nothing played: the wall clock leads";
  EXPECT_EQ(out.Lead(), 0);
  const std::vector<int16_t> sound(2 * 441, 1000);
  out.Queue(sound.data(), 441);
  EXPECT_DOUBLE_EQ(*out.Played(), 0.01);
  EXPECT_EQ(out.Lead(), 0.035);
  out.Level(50, false);
  out.Queue(sound.data(), 441);
  out.Level(50, true);
  out.Queue(sound.data(), 441);
  ASSERT_EQ(got.size(), 3 * sound.size());
  EXPECT_EQ(got[0], 1000);
  EXPECT_EQ(got[sound.size()], 500) << "at 50%";
  EXPECT_EQ(got[2 * sound.size()], 0) << "muted";
  EXPECT_EQ(sound[0], 1000) << "the show's own sound stays as it is";
}

TEST(DeviceOut, WithoutADeviceStaysSilentOnTheWallClock) {
  std::vector<int16_t> got;
  host::DeviceOut out(0.035, std::make_unique<TakingDevice>(false, got));
  std::string error;
  EXPECT_FALSE(out.Open(error));
  EXPECT_EQ(error, "none here");
  const std::vector<int16_t> sound(2 * 441, 1000);
  out.Queue(sound.data(), 441);
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(out.Played(), std::nullopt);
  EXPECT_EQ(out.Lead(), 0);
}

}  // namespace
