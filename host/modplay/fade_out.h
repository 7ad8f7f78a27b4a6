// modplay's fade over the end of the song, where the sound goes: a sound
// output that fades what it is given and passes it on, with the stems
// faded alike.
#pragma once
#include <cstdint>
#include <vector>

#include "host/sound_out.h"

namespace host {

// Full up to frame from, falling in a straight line to silence at frame to
// and after, counted from the first frame of the song.
struct FadeSpan {
  int64_t from = 0, to = 0;
  void Apply(int16_t* samples, size_t frames, int64_t first) const;
};

// The sound faded on its way into next, whose clock and controls are the
// fade's.
class FadedSound final : public SoundOut {
 public:
  FadedSound(SoundOut& next, FadeSpan fade) : next_(next), fade_(fade) {}

  void Queue(const int16_t* samples, size_t frames) override;
  std::optional<double> Played() const override { return next_.Played(); }
  double Latency() const override { return next_.Latency(); }
  double Lead() const override { return next_.Lead(); }
  bool PlayedInSteps() const override { return next_.PlayedInSteps(); }
  bool Waits() const override { return next_.Waits(); }
  void Drop() override { next_.Drop(); }
  void Pause(bool paused) override { next_.Pause(paused); }
  void Level(int percent, bool muted) override { next_.Level(percent, muted); }

 private:
  SoundOut& next_;
  FadeSpan fade_;
  int64_t frames_ = 0;   // passed on so far
  std::vector<int16_t> faded_;
};

}  // namespace host
