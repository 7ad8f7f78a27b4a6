#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/sound_out.h"

namespace host {

// A 16-bit stereo WAV file that stays valid up to its last second: samples
// are held and written in blocks of up to 64 KiB (0.37 s), and at every whole
// second of sound the header is brought up to date, so that a writer that is
// killed leaves a file that reads as at most a second shorter than what it
// was given. Close writes the rest and the last header. As a sound output
// it takes the sound as it comes, off the clock.
// Into a pipe, which cannot seek back, the header is written once with the
// length that means "not known" to sox, and a reader takes the data to its end.
// A file already there is written beside, as NAME.part, and takes its place
// only at Close: a run that fails or is stopped leaves the old one as it was.
class WavWriter final : public SoundOut {
 public:
  // path "-": standard output. Throws std::runtime_error.
  WavWriter(const std::string& path, int rate);
  // Closes, silent about a failure: call Close to learn of one; a file that
  // was to replace another is dropped instead.
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Both throw std::runtime_error when the file cannot be written.
  void Write(const int16_t* samples, size_t frames);
  void Queue(const int16_t* samples, size_t frames) override { Write(samples, frames); }
  void Close();
  uint64_t Frames() const { return frames_; }

 private:
  void Reserve(int64_t end);
  size_t NextBlock() const;
  void WriteBlock(const int16_t* samples, size_t count);
  void WriteHeld();
  void WriteHeader(uint64_t frames, int64_t at);
  void Put(const void* data, size_t size, int64_t at);
  [[noreturn]] void Fail();

  std::string path_;
  std::string part_;   // where a file that replaces another is written; empty otherwise
  int fd_;
  int rate_;
  bool seekable_ = true;
  uint64_t frames_ = 0;          // given so far
  uint64_t framesWritten_ = 0;   // in the file
  uint64_t framesAtHeader_ = 0;  // counted by its header
  std::vector<int16_t> held_;    // given, not yet written
  size_t blockSamples_ = 0;      // held_ is written at this size
  bool reserving_ = false;
  int64_t reserved_ = 0;         // bytes of the file that have room set aside
};

}  // namespace host
