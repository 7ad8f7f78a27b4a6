// The card's sound at the pace the show plays at, as a tape gives it:
// slower and lower, or faster and higher. A sound output in the chain in
// front of the one that is heard; a file beside it (SoundTee's second)
// keeps the show's own sound. What it hands on is made from the card's
// samples alone: at 1/n of the pace n samples for each, by linear
// interpolation from the one before; at n times, the mean of each n.
#pragma once
#include <cstdint>
#include <vector>

#include "host/sound_out.h"

namespace host {

class TapeSpeed final : public SoundRelay {
 public:
  explicit TapeSpeed(SoundOut& heard) : SoundRelay(heard) {}

  void Queue(const int16_t* samples, size_t frames) override;
  // Paces of 1/n and n; a group of samples begun at the old pace is handed
  // on as it is.
  void Pace(double factor) override;
  void Drop() override;

 private:
  void HandOnGroup();

  int up_ = 1, down_ = 1;        // samples made from each, samples to each made
  int32_t last_[2] = {0, 0};     // the sample before, left and right
  int32_t sum_[2] = {0, 0};      // of the group being gathered
  int held_ = 0;                 // samples in it
  std::vector<int16_t> out_;
};

}  // namespace host
