// The page's audio worklet as a sound output: its count of the samples it
// has played is the play clock. Without Web Audio it plays nothing and the
// page's wall clock leads; until the user's first click, tap or key it
// waits, as browsers ask.
#pragma once
#include "host/sound_out.h"

namespace host {

class PageSound final : public SoundOut {
 public:
  PageSound();
  void Queue(const int16_t* samples, size_t frames) override;
  std::optional<double> Played() const override;
  double Latency() const override;
  double Lead() const override;
  bool Waits() const override;
  void Drop() override;
  void Pause(bool paused) override;
  void Level(int percent, bool muted) override;

 private:
  bool audio_;   // the page has Web Audio
};

}  // namespace host
