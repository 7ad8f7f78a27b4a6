#include "host/controller/frame_pacer.h"

#include <cmath>

#include "host/picture/frame.h"

namespace host {

void FramePacer::Add(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac) {
  std::vector<uint8_t> buffer;
  if (!spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  buffer.assign(pixels, pixels + FramePixels);
  pending_.push_back(Frame{info, at, std::move(buffer), dac});
}

double FramePacer::UntilNextRefresh(double wall) const {
  if (period_ <= 0 || !refreshAt_) return 0;
  const double since = std::fmod(wall - *refreshAt_, period_);
  return since < 0 ? -since : period_ - since;
}

const FramePacer::Frame* FramePacer::Take(double heard, double wall) {
  const double by = heard + UntilNextRefresh(wall);
  size_t due = 0;
  while (due < pending_.size() && pending_[due].at <= by) ++due;
  if (due == 0) return nullptr;
  if (!taken_.pixels.empty()) spare_.push_back(std::move(taken_.pixels));
  for (size_t i = 0; i + 1 < due; ++i) spare_.push_back(std::move(pending_[i].pixels));
  taken_ = std::move(pending_[due - 1]);
  pending_.erase(pending_.begin(), pending_.begin() + long(due));
  return &taken_;
}

void FramePacer::Clear() {
  for (Frame& f : pending_) spare_.push_back(std::move(f.pixels));
  pending_.clear();
}

void FramePacer::SetRefresh(double period) {
  period_ = period;
  refreshAt_.reset();
}

void FramePacer::Presented(double wall) {
  if (period_ > 0) refreshAt_ = wall;
}

}  // namespace host
