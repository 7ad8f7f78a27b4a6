// The sound device as a sound output, for the window and modplay: its count
// of the frames it has taken is the play clock, once it has been given any;
// the level the user asks for is applied on the way in.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdl/sound_device.h"
#include "host/sound_out.h"

namespace host {

class DeviceOut final : public SoundOut {
 public:
  // lead: how far ahead of the device the show runs. device: SDL's when none
  // is given.
  explicit DeviceOut(double lead, std::unique_ptr<SoundDevice> device = nullptr);
  ~DeviceOut() override;
  // False with the reason when there is no device; the output stays silent.
  bool Open(std::string& error);
  bool IsOpen() const { return device_->IsOpen(); }
  // Lets what is queued play out (up to maxSeconds), then closes.
  void Drain(double maxSeconds) { device_->Drain(maxSeconds); }
  // Closes at once, without what is still queued.
  void Close() { device_->Close(); }

  void Queue(const int16_t* samples, size_t frames) override;
  std::optional<double> Played() const override;
  double Latency() const override { return device_->BufferSeconds(); }
  double Lead() const override { return playing_ ? lead_ : 0.0; }
  // The device takes its buffer's worth at a time.
  bool PlayedInSteps() const override { return true; }
  void Drop() override { device_->Clear(); }
  void Pause(bool paused) override { device_->Pause(paused); }
  void Level(int percent, bool muted) override { level_ = muted ? 0 : percent; }

 private:
  double lead_;
  std::unique_ptr<SoundDevice> device_;
  bool playing_ = false;          // it has been given sound
  int level_ = 100;               // percent
  std::vector<int16_t> levelled_;
};

}  // namespace host
