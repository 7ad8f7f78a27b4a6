// The show in a web page, in real time: a face of the viewer core. The
// picture goes into the page's canvas, the sound to its audio worklet, whose
// count of the samples it has played is the play clock. The viewer's keys
// become requests as in the window; every other key reaches the program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/controller/face.h"
#include "host/picture/status_overlay.h"

namespace host {

class WebHost final : public Face {
 public:
  WebHost();

  void Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) override;
  void Sound(const int16_t* samples, size_t frames) override;
  void Listen(Requests& requests, std::vector<uint16_t>& keys) override;
  void Show(const ViewerStatus& status) override;
  bool OnTheClock() const override { return true; }
  std::optional<double> SoundPlayed() const override;
  double SoundLatency() const override;
  bool SoundWaits() const override;
  void DropSound() override;
  void PauseSound(bool paused) override;
  double Lead() const override;
  double WallSeconds() const override;
  void Nap(double seconds) override;

 private:
  bool audio_;                      // the page has sound; else the wall clock leads
  std::vector<uint8_t> shown_;      // the frame on screen, empty before the first
  machine::Palette shownDac_{};
  uint32_t shownCrc_ = 0;
  FrameInfo shownInfo_;
  std::vector<uint8_t> rgb_, rgba_;
  StatusOverlay overlay_;           // the status line and its strip
};

}  // namespace host
