#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A 16-bit stereo WAV file that stays valid up to its last second: samples
// are held and written in blocks of up to 64 KiB (0.37 s), and at every whole
// second of sound the header is brought up to date, so that a writer that is
// killed leaves a file that reads as at most a second shorter than what it
// was given. Close writes the rest and the last header.
// Into a pipe, which cannot seek back, the header is written once, with the
// largest length, as streaming writers do; a reader takes the data to its end.
class WavWriter {
 public:
  // path "-": standard output. Throws std::runtime_error.
  WavWriter(const std::string& path, int rate);
  ~WavWriter();   // closes, silent about a failure: call Close to learn of one
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Both throw std::runtime_error when the file cannot be written.
  void Write(const int16_t* samples, size_t frames);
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
