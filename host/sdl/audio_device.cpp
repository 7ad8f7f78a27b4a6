#include "host/sdl/audio_device.h"

#include <chrono>
#include <thread>

#include "host/sdl/quiet_stderr.h"
#include "host/sdl/sdl_library.h"
#include "machine/host.h"

namespace host {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(std::string& error) {
  QuietStderr quiet;
  sdl_ = LoadSdl(error);
  if (!sdl_) return false;
  if (!sdl_->WasInit(SDL_INIT_AUDIO) && sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = sdl_->GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = machine::AudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;   // about 12 ms
  device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = sdl_->GetError();
    return false;
  }
  bufferFrames_ = have.samples;
  queued_ = 0;
  sdl_->PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Queue(const int16_t* samples, size_t frames) {
  if (!device_ || frames == 0) return;
  sdl_->QueueAudio(device_, samples, Uint32(frames * 4));
  queued_ += int64_t(frames);
}

void AudioDevice::Clear() {
  if (!device_) return;
  // Under the device's lock, so that nothing is taken between the count and the drop.
  sdl_->LockAudioDevice(device_);
  queued_ -= QueuedFrames();
  sdl_->ClearQueuedAudio(device_);
  sdl_->UnlockAudioDevice(device_);
}

void AudioDevice::Pause(bool paused) {
  if (device_) sdl_->PauseAudioDevice(device_, paused ? 1 : 0);
}

int64_t AudioDevice::QueuedFrames() const { return device_ ? int64_t(sdl_->GetQueuedAudioSize(device_) / 4) : 0; }

int64_t AudioDevice::ConsumedFrames() const { return queued_ - QueuedFrames(); }

double AudioDevice::BufferSeconds() const { return double(bufferFrames_) / machine::AudioRate; }

void AudioDevice::Drain(double maxSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(maxSeconds * 1000));
  while (device_ && QueuedFrames() > 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Close();
}

void AudioDevice::Close() {
  if (!device_) return;
  sdl_->CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace host
