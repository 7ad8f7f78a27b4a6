#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/sound_out.h"

namespace host {

// True when the name ends in one of VideoExtensions() (in any case).
bool HasVideoExtension(const std::string& path);
// ".mp4, .mkv, .mov or .webm": the containers a video can be written in.
std::string VideoExtensions();

// What ffmpeg is told after its two inputs, the picture's and then the
// sound's, to write the video that `path` names into `file`: the picture
// scaled 5x6 to a sharp 1600x1200 (4:3), and the codecs and the container
// of the name's extension. Throws std::runtime_error for another extension.
std::vector<std::string> VideoOutputArguments(const std::string& path, const std::string& file);

// Records the show as a video file through the ffmpeg program, in one pass:
// the frames go to it through one pipe and the sound through another while
// the show runs, and it encodes the two as they come. Until it is done the
// video lies in NAME.part, which goes on any failure: the file appears under
// its name only once it is complete. As a sound output it takes the sound
// as it comes, off the clock.
class VideoWriter final : public SoundOut {
 public:
  // Starts ffmpeg; throws std::runtime_error for a name without a video
  // extension, and when ffmpeg is not on the PATH or cannot be run.
  explicit VideoWriter(const std::string& path);
  ~VideoWriter() override;
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // Both throw std::runtime_error when ffmpeg has failed. Frame waits while
  // a few frames wait for ffmpeg; it throws when a signal says to stop while
  // ffmpeg is not taking them.
  void Frame(const uint8_t* rgb);   // 320x200 RGB
  void Sound(const int16_t* samples, size_t frames);   // stereo at 44,100 Hz
  void Queue(const int16_t* samples, size_t frames) override { Sound(samples, frames); }
  // Ends both streams and waits for ffmpeg to write the finished file.
  // Throws std::runtime_error on failure, and when interrupted meanwhile or
  // told to stop at once before (nothing is written then).
  void Finish();

 private:
  // Bytes on their way into one of ffmpeg's inputs, a pipe.
  struct Input {
    int fd = -1;
    std::vector<uint8_t> held;   // not yet taken, from `sent` on
    size_t sent = 0;
  };
  bool Offer(Input& input);
  void Feed(const Input& until, size_t leave, const std::function<bool()>& stop);
  void Close(Input& input);
  [[noreturn]] void Failed(const std::function<bool()>& stop);
  std::string Failure(int status) const;
  [[noreturn]] void Abandon() const;

  std::string path_, part_;
  Input picture_, sound_;
  uint64_t frames_ = 0;
  bool soundGiven_ = false;
  int messages_ = -1;   // what ffmpeg says on its standard error
  int pid_ = -1;
};

}  // namespace host
