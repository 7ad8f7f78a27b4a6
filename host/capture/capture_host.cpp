#include "host/capture/capture_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/picture/frame.h"
#include "host/signals.h"

namespace host {

CaptureHost::CaptureHost(std::optional<std::string> pngDir, WavWriter* wav, VideoWriter* video, double showSeconds,
                         bool approximate)
    : wav_(wav),
      video_(video),
      showSeconds_(showSeconds > 0 ? showSeconds : 1),
      approximate_(approximate),
      rgb_(FramePixels * 3) {
  if (pngDir) frames_.emplace(std::move(*pngDir), FrameFileName, PngSequence::DefaultThreads());
}

CaptureHost::~CaptureHost() {
  frames_.reset();
  progress_.Finish();
}

void CaptureHost::Finish() {
  if (frames_) frames_->Finish();
}

void CaptureHost::Frame(const FrameInfo& info, double, const uint8_t* pixels, const machine::Palette& dac) {
  if (frames_) frames_->Add(info.retrace, pixels, dac);
  if (video_) {
    FrameToRgb24(pixels, dac, rgb_.data());
    video_->Frame(rgb_.data());
  }
  last_ = info;
  if (progress_.Due(machine::ToSeconds(info.time))) DrawProgress(info);
}

// The bar shows what the text says: full when the tenths of the run and of
// its length meet, even where the length is an estimate.
void CaptureHost::DrawProgress(const FrameInfo& info) {
  const double seconds = std::round(machine::ToSeconds(info.time) * 10) / 10;
  const double length = std::max(std::round(showSeconds_ * 10) / 10, 0.1);
  char text[80];
  std::snprintf(text, sizeof text, "%6.1f s of %s%.1f s, frame %llu", seconds, approximate_ ? "~" : "", length,
                static_cast<unsigned long long>(info.retrace));
  progress_.Draw(std::min(seconds / length, 1.0), text);
}

bool CaptureHost::Console(std::string_view text) {
  if (last_) DrawProgress(*last_);
  last_.reset();
  progress_.Finish();   // the next text finds it done with
  return NativeOutput::Console(text);
}

void CaptureHost::Sound(const int16_t* samples, size_t frames) {
  if (wav_) wav_->Write(samples, frames);
  if (video_) video_->Sound(samples, frames);
}

bool CaptureHost::Poll(std::vector<uint16_t>&) { return !Interrupted(); }

}  // namespace host
