#include "host/writers/png_sequence.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "host/picture/frame.h"
#include "host/png/whole_file.h"

namespace host {

int PngSequence::DefaultThreads() {
  // Encoding is most of a capture's work. Past 8 threads the writing of the
  // files, one after another, is what a capture waits for.
  return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

PngSequence::PngSequence(std::string dir, std::string (*name)(uint64_t), int threads, const ThreadStart& start)
    : dir_(std::move(dir)), name_(name), capacity_(size_t(4 * std::max(threads, 1))) {
  // Under a memory or process limit fewer threads may start, or none.
  try {
    for (int i = 0; i < threads; ++i) workers_.push_back(start([this] { Work(); }));
  } catch (const std::system_error&) {
  }
  if (workers_.empty()) own_.rgb.resize(size_t(FramePixels) * 3);
}

PngSequence::~PngSequence() {
  std::unique_lock lock(mutex_);
  WaitForAll(lock);
  stopping_ = true;
  lock.unlock();
  work_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void PngSequence::Add(uint64_t number, const uint8_t* pixels, const machine::Palette& dac) {
  std::shared_ptr<Job> job;
  {
    std::lock_guard lock(mutex_);
    if (failure_) std::rethrow_exception(failure_);
    if (!spare_.empty()) {
      job = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  if (!job) job = std::make_shared<Job>();
  job->number = number;
  job->taken = job->encoded = false;
  // A frame like the one before (a still, a pause between scenes) is not
  // encoded again.
  if (last_ && last_->dac == dac && std::memcmp(last_->pixels.data(), pixels, FramePixels) == 0) {
    job->same = last_;
  } else {
    job->same.reset();
    job->pixels.assign(pixels, pixels + FramePixels);
    job->dac = dac;
    last_ = job;
  }

  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] { return failure_ || jobs_.size() < capacity_; });
  if (failure_) std::rethrow_exception(failure_);
  const bool repeat = job->same != nullptr;
  jobs_.push_back(std::move(job));
  if (repeat)
    WriteOldest(lock);   // unless a thread writing the frames before it does
  else if (workers_.empty())
    Encode(lock, jobs_.back(), own_);
  if (failure_) std::rethrow_exception(failure_);
  lock.unlock();
  if (!repeat && !workers_.empty()) work_.notify_one();
}

void PngSequence::Finish() {
  std::unique_lock lock(mutex_);
  WaitForAll(lock);
  if (failure_) std::rethrow_exception(failure_);
}

void PngSequence::WaitForAll(std::unique_lock<std::mutex>& lock) {
  room_.wait(lock, [&] { return jobs_.empty() && !writing_; });
}

// No frame after a failed one is written, so the frames on disk have no gap.
void PngSequence::Fail(std::exception_ptr e) {
  if (!failure_) failure_ = e;
  jobs_.clear();
  room_.notify_one();
}

std::shared_ptr<PngSequence::Job> PngSequence::NextToEncode() const {
  for (const auto& j : jobs_)
    if (!j->same && !j->taken) return j;
  return nullptr;
}

void PngSequence::Work() {
  Encoder encoder;
  encoder.rgb.resize(size_t(FramePixels) * 3);
  std::unique_lock lock(mutex_);
  for (;;) {
    std::shared_ptr<Job> job;
    work_.wait(lock, [&] { return (job = NextToEncode()) || stopping_; });
    if (!job) return;
    Encode(lock, std::move(job), encoder);
  }
}

void PngSequence::Encode(std::unique_lock<std::mutex>& lock, std::shared_ptr<Job> job, Encoder& encoder) {
  job->taken = true;
  lock.unlock();
  std::exception_ptr error;
  try {
    FrameToRgb24(job->pixels.data(), job->dac, encoder.rgb.data());
    encoder.png.Encode(FrameWidth, FrameHeight, encoder.rgb.data(), job->png);
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  if (error) {
    Fail(error);
  } else {
    job->encoded = true;
    job.reset();   // the queue holds it until it is written
    WriteOldest(lock);
  }
}

// Writes the oldest frames while they are ready, one thread at a time, so
// the files appear in frame order. A repeated frame is ready once the frames
// before it are written, its picture's among them.
void PngSequence::WriteOldest(std::unique_lock<std::mutex>& lock) {
  if (writing_) return;
  writing_ = true;
  while (!jobs_.empty() && (jobs_.front()->encoded || jobs_.front()->same)) {
    std::shared_ptr<Job> job = jobs_.front();
    lock.unlock();
    std::exception_ptr error;
    try {
      const std::vector<uint8_t>& png = job->same ? job->same->png : job->png;
      WriteFileWhole(dir_ + "/" + name_(job->number), png.data(), png.size());
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    if (error) {
      Fail(error);
      break;
    }
    if (!jobs_.empty() && jobs_.front() == job) {   // unless a failure emptied the queue
      jobs_.pop_front();
      job->same.reset();
      // Kept for a new frame unless the frame given last or a repeat still needs it.
      if (job.use_count() == 1) spare_.push_back(std::move(job));
    }
    room_.notify_one();
  }
  writing_ = false;
  room_.notify_one();
}

}  // namespace host
