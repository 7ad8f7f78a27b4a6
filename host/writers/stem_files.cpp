#include "host/writers/stem_files.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/signals.h"
#include "music/channel_mix.h"

namespace host {

StemFiles::StemFiles(const std::string& dir, int rate, Shape shape) : shape_(std::move(shape)) {
  for (int c = 0; c < ChannelTotal; ++c)
    files_[size_t(c)].emplace(StemPath(dir, c), rate);
  KeepChannelOutputs(true);
  writer_ = StartWorkerThread([this] { WriteParts(); });
}

// The files then end as WAV files left unclosed do.
StemFiles::~StemFiles() {
  try {
    StopWriter();
  } catch (const std::runtime_error&) {
    // on the way out of another failure, which is the one reported
  }
}

std::string StemPath(const std::string& dir, int c) {
  return (std::filesystem::path(dir) / ("voice-" + std::to_string(c + 1) + ".wav")).string();
}

// A channel's output always matches the mix in length; should it not, the
// stem still does, so that every file stays aligned with the mix. The parts
// go to the writer a block at a time, and at most a second of sound waits
// for it.
void StemFiles::Write(size_t frames) {
  for (int c = 0; c < ChannelTotal; ++c) {
    const std::span<const int16_t> own = ChannelOutput(c);
    std::vector<int16_t>& part = gathered_[size_t(c)];
    const size_t at = part.size();
    part.insert(part.end(), own.begin(), own.begin() + ptrdiff_t(std::min(own.size(), 2 * frames)));
    part.resize(at + 2 * frames, 0);
    if (shape_) shape_(part.data() + at, frames, frames_);
  }
  frames_ += frames;
  if (gathered_[0].size() >= 2 * BlockFrames) HandOver();
}

void StemFiles::HandOver() {
  const size_t frames = gathered_[0].size() / 2;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queuedFrames_ == 0 || queuedFrames_ + frames <= MostWaiting || failure_; });
  Rethrow();
  queued_.push_back(std::move(gathered_));
  queuedFrames_ += frames;
  changed_.notify_all();
  // The next block goes into the room of one written, or new room.
  if (spare_.empty()) {
    gathered_ = {};
    for (std::vector<int16_t>& part : gathered_) part.reserve(2 * BlockFrames + 2 * 4096);
  } else {
    gathered_ = std::move(spare_.back());
    spare_.pop_back();
  }
}

void StemFiles::WriteParts() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !queued_.empty() || closing_; });
    if (queued_.empty()) return;
    Parts parts = std::move(queued_.front());
    queued_.pop_front();
    lock.unlock();
    try {
      for (int c = 0; c < ChannelTotal; ++c) {
        const std::vector<int16_t>& part = parts[size_t(c)];
        files_[size_t(c)]->Write(part.data(), part.size() / 2);
      }
    } catch (const std::runtime_error&) {
      lock.lock();
      failure_ = std::current_exception();
      changed_.notify_all();
      return;
    }
    lock.lock();
    queuedFrames_ -= parts[0].size() / 2;
    for (std::vector<int16_t>& part : parts) part.clear();
    spare_.push_back(std::move(parts));
    changed_.notify_all();
  }
}

void StemFiles::Rethrow() {
  if (failure_) std::rethrow_exception(failure_);
}

// The writer is always waited for, also when the last block cannot be
// handed over.
void StemFiles::StopWriter() {
  if (!writer_.joinable()) return;
  std::exception_ptr failed;
  try {
    if (!gathered_[0].empty()) HandOver();
  } catch (const std::runtime_error&) {
    failed = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    changed_.notify_all();
  }
  writer_.join();
  if (failed) std::rethrow_exception(failed);
  Rethrow();
}

void StemFiles::Close() {
  StopWriter();
  for (std::optional<WavWriter>& f : files_) f->Close();
}

}  // namespace host
