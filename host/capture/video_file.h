#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "host/capture/wav_file.h"

namespace host {

// True when the name ends in one of VideoExtensions() (in any case).
bool HasVideoExtension(const std::string& path);
// ".mp4, .mkv, .mov or .webm": the containers a video can be written in.
std::string VideoExtensions();

// Records the show as a video file through the ffmpeg program: frames are
// piped to it while the show runs (scaled 5x6 to a sharp 1600x1200, which is
// 4:3), the sound goes to a WAV beside it, and the two are joined at the end.
// Until then everything lies in NAME.*.part files, which go on any failure:
// the file appears under its name only once it is complete.
class VideoWriter {
 public:
  // Starts ffmpeg; throws std::runtime_error when it is not on the PATH or
  // the files cannot be made.
  explicit VideoWriter(const std::string& path);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Both throw std::runtime_error when the file cannot be written, and
  // Frame when a signal says to stop while ffmpeg is not taking frames.
  void Frame(const uint8_t* rgb);   // 320x200 RGB
  void Sound(const int16_t* samples, size_t frames);   // stereo at 44,100 Hz
  // Ends the picture stream and writes the finished file, with a progress
  // bar while the two are joined. Throws std::runtime_error on failure, and
  // when interrupted meanwhile or told to stop at once before (nothing is
  // written then).
  void Finish();

 private:
  template <class Write>
  void ForUser(Write write) const;
  [[noreturn]] void Abandon() const;
  std::string path_, picturePart_, soundPart_, videoPart_;
  std::unique_ptr<WavWriter> sound_;
  uint64_t frames_ = 0;
  int pipe_ = -1;
  int pid_ = -1;
};

}  // namespace host
