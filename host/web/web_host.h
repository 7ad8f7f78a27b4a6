// The show in a web page, in real time: the picture into the page's canvas,
// the sound through its audio worklet, whose played samples are the clock.
// Frames wait in a short queue and are shown, at the page's animation
// frames, when their sound is heard. The viewer's keys go to the run
// controller as in the window; every other key reaches the program.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/controller/show_output.h"
#include "host/picture/status_overlay.h"

namespace host {

class RunController;

class WebHost final : public ShowOutput {
 public:
  WebHost();
  // The controller the viewer's keys go to; without one they do nothing.
  void Drive(RunController* controller) { controller_ = controller; }

  void Frame(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac) override;
  void Sound(const int16_t* samples, size_t frames) override;
  void WaitUntil(double at) override;
  bool Poll(std::vector<uint16_t>& keys) override;
  double Jump() override;
  void Pause(bool paused) override;
  void WaitWhilePaused() override;

  // At each of the page's animation frames: the newest frame that is due.
  void PresentDue();
  // After a run: the frames still waiting for their sound, then the sound.
  void Finish();
  // After a run: waits for the user to ask for the show again.
  void WaitForRestart();

 private:
  struct PendingFrame {
    FrameInfo info;
    double at;
    std::vector<uint8_t> pixels;
    machine::Palette dac;
  };
  bool Holding() const;
  bool ClockRuns() const;   // no sound, or sound that plays
  void PumpKeys();
  bool ViewerKey(const std::string& code, bool repeat);
  void Show(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac);
  void UpdateStatus();
  void SendSound();
  double MasterSeconds() const;
  double HeardSeconds() const;   // the play time being heard now

  bool audio_;                      // the page has sound; else the wall clock leads
  std::vector<int16_t> sound_;      // made since the last wait, not yet sent
  std::deque<PendingFrame> pending_;
  std::vector<uint8_t> shown_;      // the frame on screen, empty before the first
  machine::Palette shownDac_{};
  uint32_t shownCrc_ = 0;
  FrameInfo shownInfo_;
  std::vector<uint8_t> rgb_, rgba_;
  std::vector<uint16_t> keys_;
  bool quit_ = false;
  bool restart_ = false;
  bool showAtOnce_ = false; // the next frame is one a seek landed on
  double wallStart_ = -1;   // wall seconds at play time 0
  double pausedAt_ = -1;    // wall seconds when paused, or -1
  RunController* controller_ = nullptr;
  StatusOverlay overlay_;   // the status line and its strip
};

}  // namespace host
