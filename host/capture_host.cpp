#include "host/capture_host.h"

#include <cstdio>

#include "host/frame.h"
#include "host/png_file.h"
#include "host/signals.h"

namespace host {

std::string FrameFileName(uint64_t retrace) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%06llu.png", static_cast<unsigned long long>(retrace));
  return name;
}

CaptureHost::CaptureHost(std::optional<std::string> pngDir, WavWriter* wav, VideoWriter* video,
                         ProgressBar* progress)
    : dir_(std::move(pngDir)), wav_(wav), video_(video), progress_(progress), rgb_(FramePixels * 3) {}

void CaptureHost::ShowFrame(uint64_t retrace, machine::Time t, const uint8_t* pixels, const machine::Palette& dac) {
  if (dir_ || video_) FrameToRgb24(pixels, dac, rgb_.data());
  if (dir_) WritePngRgb(*dir_ + "/" + FrameFileName(retrace), FrameWidth, FrameHeight, rgb_.data());
  if (video_) video_->Frame(rgb_.data());
  if (progress_) progress_->Update(machine::ToSeconds(t), retrace + 1);
}

void CaptureHost::QueueAudio(const int16_t* samples, size_t frames) {
  if (wav_) wav_->Write(samples, frames);
  if (video_) video_->Sound().Write(samples, frames);
}

bool CaptureHost::Poll(std::vector<uint16_t>&) { return !Interrupted(); }

}  // namespace host
