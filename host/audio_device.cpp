#include "host/audio_device.h"

#include <SDL.h>

#include "host/quiet_stderr.h"
#include "machine/host.h"

namespace host {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open(std::string& error) {
  QuietStderr quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = machine::AudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;   // about 12 ms
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    error = SDL_GetError();
    return false;
  }
  bufferFrames_ = have.samples;
  queued_ = 0;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::Queue(const int16_t* samples, size_t frames) {
  if (!device_ || frames == 0) return;
  SDL_QueueAudio(device_, samples, Uint32(frames * 4));
  queued_ += int64_t(frames);
}

int64_t AudioDevice::QueuedFrames() const { return device_ ? int64_t(SDL_GetQueuedAudioSize(device_) / 4) : 0; }

int64_t AudioDevice::ConsumedFrames() const { return queued_ - QueuedFrames(); }

double AudioDevice::BufferSeconds() const { return double(bufferFrames_) / machine::AudioRate; }

void AudioDevice::Drain(double maxSeconds) {
  const Uint64 until = SDL_GetTicks64() + Uint64(maxSeconds * 1000);
  while (device_ && QueuedFrames() > 0 && SDL_GetTicks64() < until) SDL_Delay(5);
  Close();
}

void AudioDevice::Close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

}  // namespace host
