#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// A 16-bit stereo WAV file that is valid at every moment: the header is
// brought up to date as the data grows and again when the file is closed.
// Into a pipe, which cannot seek back, the header is written once, with the
// largest length, as streaming writers do; a reader takes the data to its end.
class WavWriter {
 public:
  WavWriter(const std::string& path, int rate);   // throws std::runtime_error
  ~WavWriter();   // closes, silent about a failure: call Close to learn of one
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Both throw std::runtime_error when the file cannot be written.
  void Write(const int16_t* samples, size_t frames);
  void Close();
  uint64_t Frames() const { return frames_; }

 private:
  void WriteHeader(uint64_t frames);
  [[noreturn]] void Fail();
  std::string path_;
  std::FILE* f_;
  int rate_;
  bool seekable_ = true;
  uint64_t frames_ = 0;
  uint64_t framesAtHeader_ = 0;
};

}  // namespace host
