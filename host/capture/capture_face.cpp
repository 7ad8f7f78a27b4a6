#include "host/capture/capture_face.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/picture/frame.h"
#include "host/signals.h"

namespace host {

CaptureFace::CaptureFace(std::optional<std::string> pngDir, VideoWriter* video, double showSeconds, bool approximate)
    : video_(video),
      showSeconds_(showSeconds > 0 ? showSeconds : 1),
      approximate_(approximate),
      rgb_(FramePixels * 3) {
  if (pngDir) frames_.emplace(std::move(*pngDir), FrameFileName, PngSequence::DefaultThreads());
}

CaptureFace::~CaptureFace() {
  frames_.reset();
  progress_.Finish();
}

void CaptureFace::Finish() {
  if (frames_) frames_->Finish();
}

void CaptureFace::Present(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  if (frames_) frames_->Add(info.retrace, pixels, dac);
  if (video_) {
    FrameToRgb24(pixels, dac, rgb_.data());
    video_->Frame(rgb_.data());
  }
  if (!progress_.Due(machine::ToSeconds(info.time))) return;
  // The bar shows what the text says: full once the tenths of the run and
  // of its length meet.
  const double seconds = std::round(machine::ToSeconds(info.time) * 10) / 10;
  const double length = std::max(std::round(showSeconds_ * 10) / 10, 0.1);
  char text[80];
  std::snprintf(text, sizeof text, "%6.1f s of %s%.1f s, frame %llu", seconds, approximate_ ? "~" : "", length,
                static_cast<unsigned long long>(info.retrace));
  progress_.Draw(std::min(seconds / length, approximate_ ? 0.99 : 1.0), text);
}

void CaptureFace::Listen(Requests& requests, std::vector<uint16_t>&) {
  if (Interrupted()) requests.push_back(Asked(ViewerAction::Quit));
}

}  // namespace host
