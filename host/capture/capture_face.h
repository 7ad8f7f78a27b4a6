// The face of a run off the clock: the show as fast as the machine allows,
// its frames written to files (or nowhere: --headless), with a progress bar
// on a terminal. Its sound goes to the writers as a sound output of their
// own.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/controller/face.h"
#include "host/progress.h"
#include "host/writers/png_sequence.h"
#include "host/writers/video_file.h"

namespace host {

class CaptureFace final : public Face {
 public:
  // pngDir: a frame-NNNNNN.png per retrace there; video: the frames of the
  // video file. The bar measures against showSeconds, which is only an
  // estimate when approximate.
  CaptureFace(std::optional<std::string> pngDir, VideoWriter* video, double showSeconds, bool approximate);
  ~CaptureFace() override;   // writes the frames still being encoded
  void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  // A signal ends the run early.
  void Listen(Requests& requests, std::vector<uint16_t>& keys) override;
  // After the show: every frame written, or the first write failure thrown.
  void Finish();

 private:
  std::optional<PngSequence> frames_;
  VideoWriter* video_;
  double showSeconds_;
  bool approximate_;
  ProgressBar progress_;
  std::vector<uint8_t> rgb_;
};

}  // namespace host
