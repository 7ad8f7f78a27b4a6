#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// A 16-bit stereo WAV file that is valid at every moment: the header is
// brought up to date as the data grows and again when the file is closed.
class WavWriter {
 public:
  WavWriter(const std::string& path, int rate);   // throws std::runtime_error
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  void Write(const int16_t* samples, size_t frames);
  void Close();
  uint64_t Frames() const { return frames_; }

 private:
  void UpdateHeader();
  std::FILE* f_;
  int rate_;
  uint64_t frames_ = 0;
  uint64_t framesAtHeader_ = 0;
};

}  // namespace host
