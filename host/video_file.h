#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/wav_file.h"

namespace host {

// Records the show as a video file through the ffmpeg program: frames are
// piped to it while the show runs (scaled 5x6 to a sharp 1600x1200, which is
// 4:3), the sound goes to a WAV beside it, and the two are joined at the end.
class VideoWriter {
 public:
  explicit VideoWriter(const std::string& path);   // throws std::runtime_error
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  void Frame(const uint8_t* rgb);   // 320x200 RGB
  WavWriter& Sound() { return *sound_; }
  // Ends the picture stream and writes the finished file.
  void Finish();

 private:
  std::string path_, picturePart_, soundPart_;
  std::unique_ptr<WavWriter> sound_;
  int pipe_ = -1;
  int pid_ = -1;
};

}  // namespace host
