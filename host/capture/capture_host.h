// Runs the show on the virtual clock as fast as the machine allows, writing
// what it shows and plays to files (or nowhere: --headless).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/capture/png_sequence.h"
#include "host/picture/frame.h"
#include "host/progress.h"
#include "host/capture/video_file.h"
#include "host/capture/wav_file.h"
#include "host/native_output.h"

namespace host {

class CaptureHost final : public NativeOutput {
 public:
  // pngDir: a frame-NNNNNN.png per retrace there; wav: the card's output;
  // video: both as a video file. The bar measures against showSeconds, which
  // is only an estimate when approximate.
  CaptureHost(std::optional<std::string> pngDir, WavWriter* wav, VideoWriter* video, double showSeconds,
              bool approximate);
  ~CaptureHost() override;   // writes the frames still being encoded
  void Frame(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac) override;
  void Sound(const int16_t* samples, size_t frames) override;
  bool Poll(std::vector<uint16_t>& keys) override;
  // The program's last words (the closing lines, or a run-time error):
  // under the bar, which ends where the run got to.
  bool Console(std::string_view text) override;
  // After the show: every frame written, or the first write failure thrown.
  void Finish();

 private:
  void DrawProgress(const FrameInfo& info);
  std::optional<PngSequence> frames_;
  WavWriter* wav_;
  VideoWriter* video_;
  double showSeconds_;
  bool approximate_;
  ProgressBar progress_;
  std::optional<FrameInfo> last_;   // the latest frame
  std::vector<uint8_t> rgb_;
};

}  // namespace host
