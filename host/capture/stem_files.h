// The song's stems: one WAV per channel in a folder, voice-1.wav to
// voice-4.wav, each the channel's own part of the card's output (muted and
// faded as it was heard), sample-aligned with the mix and as long; summed
// before the mix's clipping, they are the mix. A thread of their own writes
// them while the show plays on, each valid up to its last second; a run
// killed outright may leave them about a second shorter than the mix.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/capture/wav_file.h"
#include "music/player.h"

namespace host {

class StemFiles {
 public:
  // The files in dir, which exists; from now on the card keeps each
  // channel's output. Throws std::runtime_error.
  StemFiles(const std::string& dir, int rate);
  ~StemFiles();   // finishes the files, silent about a failure: call Close to learn of one
  StemFiles(const StemFiles&) = delete;
  StemFiles& operator=(const StemFiles&) = delete;

  // The card's output of frames has just been handed over: each channel's
  // part of it, shaped as the mix was (a fade) when shape is given. Throws
  // std::runtime_error when a file could not be written.
  using Shape = std::function<void(int16_t* samples, size_t frames)>;
  void Write(size_t frames, const Shape& shape = {});
  // Everything written, the files closed; throws the first failure.
  void Close();

  static std::string FileName(int c);   // of channel c, 0..3: "voice-1.wav"

 private:
  using Parts = std::array<std::vector<int16_t>, ChannelTotal>;
  static constexpr size_t BlockFrames = 16384, MostWaiting = 3 * BlockFrames;
  void HandOver();
  void WriteParts();
  void Rethrow();

  std::array<std::optional<WavWriter>, ChannelTotal> files_;
  Parts gathered_;             // not yet handed to the writer
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Parts> queued_;   // handed over, not yet written
  std::vector<Parts> spare_;   // written, their room kept for the next
  size_t queuedFrames_ = 0;
  bool closing_ = false;
  std::exception_ptr failure_;
  std::thread writer_;
};

}  // namespace host
