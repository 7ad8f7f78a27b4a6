#include "host/capture/wav_file.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

namespace host {

namespace {

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

// The most whole frames the 32-bit sizes of the header can count.
constexpr uint64_t MaxFrames = (0xFFFFFFFFu - 36) / 4;

}  // namespace

WavWriter::WavWriter(const std::string& path, int rate) : path_(path), f_(std::fopen(path.c_str(), "wb")), rate_(rate) {
  if (!f_) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  seekable_ = lseek(fileno(f_), 0, SEEK_CUR) >= 0;
  WriteHeader(seekable_ ? 0 : MaxFrames);   // on failure, Fail has closed the file
}

WavWriter::~WavWriter() {
  try {
    Close();
  } catch (const std::runtime_error&) {
    // on the way out of another failure, which is the one reported
  }
}

void WavWriter::Fail() {
  const int error = errno;
  std::fclose(f_);
  f_ = nullptr;
  throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(error));
}

void WavWriter::WriteHeader(uint64_t frames) {
  const uint32_t bytes = uint32_t(std::min(frames, MaxFrames) * 4);
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
  Put32(h + 4, 36 + bytes);
  Put32(h + 24, uint32_t(rate_));
  Put32(h + 28, uint32_t(rate_) * 4);
  h[32] = 4, h[34] = 16;
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(h + 40, bytes);
  if (seekable_ && std::fseek(f_, 0, SEEK_SET) != 0) Fail();
  if (std::fwrite(h, 1, sizeof h, f_) != sizeof h) Fail();
  if (seekable_ && std::fseek(f_, 0, SEEK_END) != 0) Fail();
  if (std::fflush(f_) != 0) Fail();
  framesAtHeader_ = frames_;
}

void WavWriter::Write(const int16_t* samples, size_t frames) {
  if (!f_ || frames == 0) return;
  // Little-endian on disk, as the host is.
  if (std::fwrite(samples, 4, frames, f_) != frames) Fail();
  frames_ += frames;
  if (seekable_ && frames_ - framesAtHeader_ >= uint64_t(rate_) / 4) WriteHeader(frames_);
}

void WavWriter::Close() {
  if (!f_) return;
  if (seekable_) {
    WriteHeader(frames_);
  } else if (std::fflush(f_) != 0) {
    Fail();
  }
  const int rc = std::fclose(f_);
  f_ = nullptr;
  if (rc != 0) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
}

}  // namespace host
