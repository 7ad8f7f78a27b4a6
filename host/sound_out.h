// Where the card's sound goes, apart from the picture, as a media player
// keeps its audio output apart from its video: the sound device, the page's
// audio worklet, a file, or two of them at once. An output that plays in
// real time reports what it has played, which is the play clock (and so the
// show's); a file takes everything as it comes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace host {

class SoundOut {
 public:
  virtual ~SoundOut() = default;
  // Interleaved stereo at 44,100 Hz, continuous: each frame is heard right
  // after the one before.
  virtual void Queue(const int16_t* samples, size_t frames) = 0;
  // Seconds of sound played (taken from the queue) so far; nothing while it
  // plays none: the wall clock leads then.
  virtual std::optional<double> Played() const { return std::nullopt; }
  // From played to heard: the output's own buffer.
  virtual double Latency() const { return 0; }
  // How far ahead of what is played the show may run, so that the sound
  // never runs dry.
  virtual double Lead() const { return 0; }
  // The played count moves in the output's own steps, not smoothly: a wait
  // on it looks often.
  virtual bool PlayedInSteps() const { return false; }
  // It waits for the user before it plays anything (a browser's rule).
  virtual bool Waits() const { return false; }
  // Drops what is queued and not yet played; the played count goes on.
  virtual void Drop() {}
  // Paused, it plays nothing and its played count stands.
  virtual void Pause(bool paused) { (void)paused; }
  // The level it is heard at, in percent, or muted: applied after the card,
  // so that what it is given stays the show's own sound.
  virtual void Level(int percent, bool muted) { (void)percent, (void)muted; }
  // The pace the show plays at from the next sample queued on, in show
  // seconds a second (1: its own). What is heard follows it at tape pitch
  // (host/controller/tape_speed.h); a file keeps the show's own sound.
  virtual void Pace(double factor) { (void)factor; }
};

// No sound at all: a run with nothing to hear.
class NoSound final : public SoundOut {
 public:
  void Queue(const int16_t*, size_t) override {}
};

// An output on the sound's way into another, which plays it: its clock and
// its controls are the other's, and all it is given goes on there.
class SoundRelay : public SoundOut {
 public:
  explicit SoundRelay(SoundOut& next) : next_(next) {}
  void Queue(const int16_t* samples, size_t frames) override { next_.Queue(samples, frames); }
  std::optional<double> Played() const override { return next_.Played(); }
  double Latency() const override { return next_.Latency(); }
  double Lead() const override { return next_.Lead(); }
  bool PlayedInSteps() const override { return next_.PlayedInSteps(); }
  bool Waits() const override { return next_.Waits(); }
  void Drop() override { next_.Drop(); }
  void Pause(bool paused) override { next_.Pause(paused); }
  void Level(int percent, bool muted) override { next_.Level(percent, muted); }
  void Pace(double factor) override { next_.Pace(factor); }

 private:
  SoundOut& next_;
};

// One sound into two outputs: the first is heard, and its clock and its
// controls are the tee's; the second keeps all of it (a window's WAV).
class SoundTee final : public SoundRelay {
 public:
  SoundTee(SoundOut& heard, SoundOut& kept) : SoundRelay(heard), kept_(kept) {}
  void Queue(const int16_t* samples, size_t frames) override {
    SoundRelay::Queue(samples, frames);
    kept_.Queue(samples, frames);
  }

 private:
  SoundOut& kept_;
};

}  // namespace host
