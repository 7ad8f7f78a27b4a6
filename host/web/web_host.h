// The show in a web page, in real time: a face of the viewer core. The
// picture goes into the page's canvas, the sound to its audio worklet, whose
// count of the samples it has played is the play clock. The viewer's keys,
// clicks, drags, taps and the wheel become requests as in the window; a
// control bar (the page's HTML) shows over the picture while the pointer
// moves or after a tap; the page's address follows the show's moment. Every
// other key reaches the program.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/controller/controls.h"
#include "host/controller/face.h"
#include "host/picture/status_overlay.h"
#include "host/web/page_calls.h"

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
  // The frame on screen for the page's dataset.
  void TellShown();
  std::optional<uint32_t> Crc();
  void Pointer(const page::Event& e, Requests& requests);
  void ShowBar();

  bool audio_;                      // the page has sound; else the wall clock leads
  std::vector<uint8_t> shown_;      // the frame on screen, empty before the first
  machine::Palette shownDac_{};
  std::optional<uint32_t> crc_;     // its CRC, once asked for
  FrameInfo shownInfo_;
  std::vector<uint8_t> rgb_;
  std::vector<uint32_t> rgba_;
  StatusOverlay overlay_;           // the status line and its strip
  ViewerStatus viewer_;             // the status last shown
  bool toldOnce_ = false;
  ControlBar bar_;
  bool barShown_ = false;
  std::optional<page::BarView> barView_;   // what the page's bar shows
  std::vector<double> marks_;
  std::optional<double> hover_;
  std::string hoverLabel_;
  std::optional<uint64_t> movedFrom_;      // a move was asked with this frame on screen, not yet shown
};

}  // namespace host
