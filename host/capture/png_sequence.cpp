#include "host/capture/png_sequence.h"

#include <algorithm>

#include "host/frame.h"
#include "host/capture/png_file.h"

namespace host {

int PngSequence::DefaultThreads() {
  // The machine is shared with other work, and a few threads keep up with the show.
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

PngSequence::PngSequence(std::string dir, std::string (*name)(uint64_t), int threads)
    : dir_(std::move(dir)), name_(name), capacity_(size_t(2 * std::max(threads, 1))) {
  for (int i = 0; i < std::max(threads, 1); ++i) workers_.emplace_back([this] { Work(); });
}

PngSequence::~PngSequence() {
  std::unique_lock lock(mutex_);
  WaitForAll(lock);
  stopping_ = true;
  lock.unlock();
  changed_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void PngSequence::Add(uint64_t number, const uint8_t* pixels, const machine::Palette& dac) {
  auto job = std::make_shared<Job>();
  job->number = number;
  job->pixels.assign(pixels, pixels + FramePixels);
  job->dac = dac;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return failure_ || jobs_.size() < capacity_; });
  if (failure_) std::rethrow_exception(failure_);
  jobs_.push_back(std::move(job));
  lock.unlock();
  changed_.notify_all();
}

void PngSequence::Finish() {
  std::unique_lock lock(mutex_);
  WaitForAll(lock);
  if (failure_) std::rethrow_exception(failure_);
}

void PngSequence::WaitForAll(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return jobs_.empty() && !writing_; });
}

// No frame after a failed one is written, so the frames on disk have no gap.
void PngSequence::Fail(std::exception_ptr e) {
  if (!failure_) failure_ = e;
  jobs_.clear();
}

void PngSequence::Work() {
  std::vector<uint8_t> rgb(size_t(FramePixels) * 3);
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    changed_.wait(lock, [&] {
      for (const auto& j : jobs_)
        if (!j->taken) {
          job = j;
          return true;
        }
      return stopping_;
    });
    if (!job) return;
    job->taken = true;
    lock.unlock();
    std::exception_ptr error;
    try {
      FrameToRgb24(job->pixels.data(), job->dac, rgb.data());
      job->png = EncodePngRgb(FrameWidth, FrameHeight, rgb.data());
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error) {
      Fail(error);
    } else {
      job->encoded = true;
      WriteOldest(lock);
    }
    changed_.notify_all();
  }
}

// Writes the oldest frames while they are encoded, one thread at a time, so
// the files appear in frame order.
void PngSequence::WriteOldest(std::unique_lock<std::mutex>& lock) {
  if (writing_) return;
  writing_ = true;
  while (!jobs_.empty() && jobs_.front()->encoded) {
    const std::shared_ptr<Job> job = jobs_.front();
    lock.unlock();
    std::exception_ptr error;
    try {
      WriteFileWhole(dir_ + "/" + name_(job->number), job->png);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error) {
      Fail(error);
      break;
    }
    if (!jobs_.empty() && jobs_.front() == job) jobs_.pop_front();   // unless a failure emptied the queue
    changed_.notify_all();
  }
  writing_ = false;
}

}  // namespace host
