// The song's stems: one WAV per channel in a folder, voice-1.wav to
// voice-4.wav, each the channel's own part of the card's output (muted and
// faded as it was heard), sample-aligned with the mix and as long; summed
// before the mix's clipping, they are the mix. Each is written as the mix
// is, valid up to its last second.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/capture/wav_file.h"
#include "music/player.h"

namespace host {

class StemFiles {
 public:
  // The files in dir, which exists; from now on the card keeps each
  // channel's output. Throws std::runtime_error.
  StemFiles(const std::string& dir, int rate);

  // The card's output of frames has just been handed over: each channel's
  // part of it, shaped as the mix was (a fade) when shape is given. Throws
  // std::runtime_error when a file cannot be written.
  using Shape = std::function<void(int16_t* samples, size_t frames)>;
  void Write(size_t frames, const Shape& shape = {});
  void Close();

  static std::string FileName(int c);   // of channel c, 0..3: "voice-1.wav"

 private:
  std::array<std::optional<WavWriter>, ChannelTotal> files_;
  std::vector<int16_t> part_;
};

}  // namespace host
