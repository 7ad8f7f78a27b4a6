// The face of a run off the clock: the show as fast as the machine allows,
// what it shows and plays written to files (or nowhere: --headless), with a
// progress bar on a terminal.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/capture/png_sequence.h"
#include "host/capture/video_file.h"
#include "host/capture/wav_file.h"
#include "host/controller/face.h"
#include "host/progress.h"

namespace host {

class CaptureHost final : public Face {
 public:
  // pngDir: a frame-NNNNNN.png per retrace there; wav: the card's output;
  // video: both as a video file. The bar measures against showSeconds, which
  // is only an estimate when approximate.
  CaptureHost(std::optional<std::string> pngDir, WavWriter* wav, VideoWriter* video, double showSeconds,
              bool approximate);
  ~CaptureHost() override;   // writes the frames still being encoded
  void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  void Sound(const int16_t* samples, size_t frames) override;
  // A signal ends the run early.
  void Listen(Requests& requests, std::vector<uint16_t>& keys) override;
  // After the show: every frame written, or the first write failure thrown.
  void Finish();

 private:
  std::optional<PngSequence> frames_;
  WavWriter* wav_;
  VideoWriter* video_;
  double showSeconds_;
  bool approximate_;
  ProgressBar progress_;
  std::vector<uint8_t> rgb_;
};

}  // namespace host
