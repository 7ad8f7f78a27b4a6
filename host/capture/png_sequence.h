// Numbered frames written as PNG files into a folder: the frames are turned
// into PNG data on a few worker threads while the show goes on, and the
// files are written in frame order, so the folder always holds an unbroken
// run of complete frames from the first one on.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "machine/vga.h"

namespace host {

class PngSequence {
 public:
  // Frames go to dir/name(number), encoded by threads workers (at least one).
  PngSequence(std::string dir, std::string (*name)(uint64_t), int threads);
  ~PngSequence();   // writes what was given, as Finish does, but throws nothing
  PngSequence(const PngSequence&) = delete;
  PngSequence& operator=(const PngSequence&) = delete;

  // Takes a copy of a 320x200 frame and its DAC. Waits while a few frames
  // are already waiting. After a failed write the first failure is thrown
  // here, and no later frame is written.
  void Add(uint64_t number, const uint8_t* pixels, const machine::Palette& dac);
  // Returns once every frame given is written; throws the first failure.
  void Finish();

  // The worker threads for this machine: its hardware threads, at most 4.
  static int DefaultThreads();

 private:
  struct Job {
    uint64_t number;
    std::vector<uint8_t> pixels;
    machine::Palette dac;
    bool taken = false, encoded = false;
    std::vector<uint8_t> png;
  };
  void Work();
  void WriteOldest(std::unique_lock<std::mutex>& lock);
  void Fail(std::exception_ptr e);
  void WaitForAll(std::unique_lock<std::mutex>& lock);

  const std::string dir_;
  std::string (*name_)(uint64_t);
  const size_t capacity_;   // frames waiting or being encoded
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> jobs_;   // in frame order, oldest first
  bool writing_ = false;                    // a thread is writing the oldest jobs
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::vector<std::thread> workers_;
};

}  // namespace host
