#include "host/controller/frame_pacer.h"

#include <cmath>

namespace host {

namespace {

constexpr size_t FrameBytes = 320 * 200;

double UntilNextRefresh(double wall, const Refresh& r) {
  if (r.period <= 0 || !r.seen) return 0;
  const double since = std::fmod(wall - *r.seen, r.period);
  return since < 0 ? -since : r.period - since;
}

}  // namespace

void FramePacer::Drop(size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!pending_[i].pixels.empty()) spare_.push_back(std::move(pending_[i].pixels));
  pending_.erase(pending_.begin(), pending_.begin() + long(count));
}

void FramePacer::Add(const FrameInfo& info, double at, const uint8_t* pixels, const machine::Palette& dac,
                     double heard) {
  size_t superseded = 0;
  while (superseded + 1 < pending_.size() && pending_[superseded + 1].at <= heard) ++superseded;
  Drop(superseded);
  std::vector<uint8_t> buffer;
  if (!spare_.empty()) {
    buffer = std::move(spare_.back());
    spare_.pop_back();
  }
  buffer.assign(pixels, pixels + FrameBytes);
  pending_.push_back(Frame{info, at, std::move(buffer), dac});
}

const FramePacer::Frame* FramePacer::Take(double heard, double wall, const Refresh& refresh) {
  const double by = heard + UntilNextRefresh(wall, refresh);
  size_t due = 0;
  while (due < pending_.size() && pending_[due].at <= by) ++due;
  if (due == 0) return nullptr;
  if (!taken_.pixels.empty()) spare_.push_back(std::move(taken_.pixels));
  taken_ = std::move(pending_[due - 1]);
  Drop(due);
  return &taken_;
}

void FramePacer::Clear() { Drop(pending_.size()); }

}  // namespace host
