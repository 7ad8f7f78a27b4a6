// Numbered frames written as PNG files into a folder: the frames are turned
// into PNG data on worker threads while the show goes on, and the
// files are written in frame order, so the folder always holds an unbroken
// run of complete frames from the first one on.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/png/png_file.h"
#include "host/signals.h"
#include "machine/vga.h"

namespace host {

class PngSequence {
 public:
  // Starts a worker thread; throws std::system_error when the system cannot.
  using ThreadStart = std::function<std::thread(std::function<void()>)>;

  // Frames go to dir/name(number), encoded by up to `threads` workers. As many
  // as the system lets start are used; with none, Add encodes and writes
  // each frame itself.
  PngSequence(std::string dir, std::string (*name)(uint64_t), int threads,
              const ThreadStart& start = StartWorkerThread);
  ~PngSequence();   // writes what was given, as Finish does, but throws nothing
  PngSequence(const PngSequence&) = delete;
  PngSequence& operator=(const PngSequence&) = delete;

  // Takes a copy of a 320x200 frame and its DAC. Waits while a few frames
  // are already waiting. After a failed write the first failure is thrown
  // here, and no later frame is written.
  void Add(uint64_t number, const uint8_t* pixels, const machine::Palette& dac);
  // Returns once every frame given is written; throws the first failure.
  void Finish();

  // The worker threads for this machine: its hardware threads, at most 8.
  static int DefaultThreads();

 private:
  struct Job {
    uint64_t number = 0;
    std::vector<uint8_t> pixels;
    machine::Palette dac{};
    // The frame before showed the same picture: its PNG is written again.
    std::shared_ptr<const Job> same;
    bool taken = false, encoded = false;
    std::vector<uint8_t> png;
  };
  // What a thread needs to encode frames, kept from one frame to the next.
  struct Encoder {
    PngEncoder png;
    std::vector<uint8_t> rgb;
  };
  void Work();
  std::shared_ptr<Job> NextToEncode() const;
  void Encode(std::unique_lock<std::mutex>& lock, std::shared_ptr<Job> job, Encoder& encoder);
  void WriteOldest(std::unique_lock<std::mutex>& lock);
  void Fail(std::exception_ptr e);
  void WaitForAll(std::unique_lock<std::mutex>& lock);

  const std::string dir_;
  std::string (*name_)(uint64_t);
  // Frames waiting, being encoded or encoded and waiting for the frames
  // before them: room for the others to go on past a frame slow to encode.
  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable work_;   // a frame to encode, or the end: wakes a worker
  std::condition_variable room_;   // frames written or a failure: wakes the caller
  std::deque<std::shared_ptr<Job>> jobs_;   // in frame order, oldest first
  std::vector<std::shared_ptr<Job>> spare_; // written jobs, their buffers kept for new frames
  std::shared_ptr<const Job> last_;         // the last frame given with a picture of its own
  bool writing_ = false;                    // a thread is writing the oldest jobs
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
  Encoder own_;   // for Add, when no worker could be started
};

}  // namespace host
