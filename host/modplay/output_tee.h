// What modplay does to the card's output on its way to the song's host: the
// fade over the end of the song, and the stems beside the WAV. Every other
// call of the machine goes through as it is.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/capture/stem_files.h"
#include "machine/host.h"

namespace host {

// Full up to frame from, falling in a straight line to silence at frame to
// and after, counted from the first frame of the song.
struct FadeOut {
  int64_t from = 0, to = 0;
  void Apply(int16_t* samples, size_t frames, int64_t first) const;
};

class OutputTee final : public machine::Host {
 public:
  // next: where everything goes on to; stems: written as the sound passes.
  OutputTee(machine::Host& next, std::optional<FadeOut> fade, StemFiles* stems);

  void ShowFrame(uint64_t retrace, machine::Time t, const uint8_t* pixels, const machine::Palette& dac) override {
    next_.ShowFrame(retrace, t, pixels, dac);
  }
  void QueueAudio(const int16_t* samples, size_t frames) override;
  void WaitUntil(machine::Time t) override { next_.WaitUntil(t); }
  bool Poll(std::vector<uint16_t>& keys) override { return next_.Poll(keys); }
  bool Console(std::string_view text) override { return next_.Console(text); }

 private:
  machine::Host& next_;
  std::optional<FadeOut> fade_;
  StemFiles* stems_;
  int64_t frames_ = 0;   // passed on so far
  std::vector<int16_t> faded_;
};

}  // namespace host
