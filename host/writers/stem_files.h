// The song's stems: one WAV per channel in a folder, voice-1.wav to
// voice-4.wav, each the channel's own part of the card's output (muted and
// faded as it was heard), sample-aligned with the mix and as long; summed
// before the mix's clipping, they are the mix. A thread of their own writes
// them while the show plays on, each valid up to its last second; a run
// killed outright may leave them about a second shorter than the mix. Each
// is a WAV file as WavWriter writes it: one already there is replaced only
// once the new one is complete.
//
// As a sound output it is given the mix, off the clock, and takes each
// channel's part of those same frames from what the card has just handed
// over.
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

#include "host/sound_out.h"
#include "host/writers/wav_file.h"
#include "music/player.h"

namespace host {

// Channel c's file (0..3) in the folder: "DIR/voice-1.wav".
std::string StemPath(const std::string& dir, int c);

class StemFiles final : public SoundOut {
 public:
  // What is done to each channel's part as to the mix it belongs to (a
  // fade): its frames, the first counted from the start of the files.
  using Shape = std::function<void(int16_t* samples, size_t frames, uint64_t first)>;

  // The files in dir, which exists; from now on the card keeps each
  // channel's output. Throws std::runtime_error.
  StemFiles(const std::string& dir, int rate, Shape shape = {});
  // Finishes the files, silent about a failure: call Close to learn of one;
  // files that were to replace others are dropped instead.
  ~StemFiles() override;
  StemFiles(const StemFiles&) = delete;
  StemFiles& operator=(const StemFiles&) = delete;

  // The card's output of frames has just been handed over: each channel's
  // part of it. Throws std::runtime_error when a file could not be written.
  void Write(size_t frames);
  void Queue(const int16_t*, size_t frames) override { Write(frames); }
  // Everything written, the files closed; throws the first failure.
  void Close();

 private:
  using Parts = std::array<std::vector<int16_t>, ChannelTotal>;
  static constexpr size_t BlockFrames = 16384, MostWaiting = 3 * BlockFrames;
  void HandOver();
  void WriteParts();
  void StopWriter();
  void Rethrow();

  std::array<std::optional<WavWriter>, ChannelTotal> files_;
  Shape shape_;
  uint64_t frames_ = 0;        // given so far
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
