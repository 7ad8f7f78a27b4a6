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

// The sound faded on its way into the output that plays it.
class FadedSound final : public SoundRelay {
 public:
  FadedSound(SoundOut& next, FadeSpan fade) : SoundRelay(next), fade_(fade) {}
  void Queue(const int16_t* samples, size_t frames) override;

 private:
  FadeSpan fade_;
  int64_t frames_ = 0;   // passed on so far
  std::vector<int16_t> faded_;
};

}  // namespace host
