#include "host/writers/wav_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/same_file.h"
#include "host/signals.h"

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

namespace host {

namespace {

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

// The most whole frames the 32-bit sizes of the header can count.
constexpr uint64_t MaxFrames = (0xFFFFFFFFu - 36) / 4;
// The length of a stream: sox's mark for "not known", which it writes into a
// pipe and reads to the end without a word. ffmpeg's 0xFFFFFFFF makes sox
// warn of a premature end, and ffmpeg itself of a maybe invalid file; a
// reader that takes the size as it is stops after 3 hours 22 minutes.
constexpr uint64_t StreamedFrames = 0x7FFFF000u / 4;

// A regular file is there, which the new one is to replace; not the one
// standard output goes to, which is written as it is.
bool ReplacesAFile(const std::string& path) {
  struct stat st {};
  return !ToStandardOutput(path) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

constexpr size_t HeaderSize = 44;
// Blocks end on multiples of 64 KiB in the file, which the page cache takes
// in large pieces, much cheaper than blocks that straddle them.
constexpr uint64_t BlockBytes = 65536;
// Room in the file system is reserved ahead of the data, 12 s at a time,
// which makes the writes cheaper than room found block by block.
// Close gives back what was not used; a file cut short keeps up to 2 MiB of
// reserve past its end until it is removed.
constexpr int64_t ReserveBytes = 2 << 20;

}  // namespace

WavWriter::WavWriter(const std::string& path, int rate)
    : path_(path == "-" ? "standard output" : path),
      part_(ReplacesAFile(path) ? path + ".part" : ""),
      fd_(path == "-" ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0)
                      : open((part_.empty() ? path : part_).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)),
      rate_(rate) {
  if (fd_ < 0) throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
  // The header is written over at the file's start, which must be the
  // WAV's: not so for standard output appending to a file, or opened on one
  // after what came before.
  seekable_ = lseek(fd_, 0, SEEK_CUR) == 0 && !(fcntl(fd_, F_GETFL) & O_APPEND);
  reserving_ = seekable_;
  held_.reserve(BlockBytes / sizeof(int16_t));
  blockSamples_ = NextBlock();
  WriteHeader(seekable_ ? 0 : StreamedFrames, -1);   // on failure, Fail has closed the file
}

WavWriter::~WavWriter() {
  if (!part_.empty() && fd_ >= 0) {
    close(fd_);
    unlink(part_.c_str());
    return;
  }
  try {
    Close();
  } catch (const std::runtime_error&) {
    // on the way out of another failure, which is the one reported
  }
}

void WavWriter::Fail() {
  const int error = errno;
  close(fd_);
  fd_ = -1;
  if (!part_.empty()) unlink(part_.c_str());
  throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(error));
}

// All of it, at the file's offset at, or where the last write ended (at < 0).
// A signal that breaks into a write does not cut the file short; only a
// second interrupt, which means "stop now", does.
void WavWriter::Put(const void* data, size_t size, int64_t at) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = at < 0 ? write(fd_, p, size) : pwrite(fd_, p, size, at);
    if (n < 0 && errno == EINTR && InterruptCount() < 2) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) Fail();
    p += n, size -= size_t(n);
    if (at >= 0) at += n;
  }
}

// Over the file's start (at 0) or, the first one, where the data follows it
// (at < 0).
void WavWriter::WriteHeader(uint64_t frames, int64_t at) {
  const uint32_t bytes = uint32_t(std::min(frames, MaxFrames) * 4);
  uint8_t h[HeaderSize] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
  Put32(h + 4, 36 + bytes);
  Put32(h + 24, uint32_t(rate_));
  Put32(h + 28, uint32_t(rate_) * 4);
  h[32] = 4, h[34] = 16;
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(h + 40, bytes);
  Put(h, sizeof h, at);
  framesAtHeader_ = frames;
}

// Where the file system will not reserve (a pipe, a device), nothing is
// asked again.
void WavWriter::Reserve(int64_t end) {
  if (!reserving_ || end <= reserved_) return;
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, reserved_, ReserveBytes) == 0)
    reserved_ += ReserveBytes;
  else
    reserving_ = false;
}

// The samples to hold before the next write: up to the next 64 KiB of the
// file, or to the next whole second of sound, where the header follows.
size_t WavWriter::NextBlock() const {
  const uint64_t toBoundary = (BlockBytes - (HeaderSize + framesWritten_ * 4) % BlockBytes) / 4;
  const uint64_t toSecond = uint64_t(rate_) - framesWritten_ % uint64_t(rate_);
  return 2 * size_t(std::min(toBoundary, toSecond));
}

// Little-endian on disk, as the host is. At a whole second the header
// counts it all, so that it never lags more than a second behind.
void WavWriter::WriteBlock(const int16_t* samples, size_t count) {
  if (count == 0) return;
  Reserve(int64_t(HeaderSize + (framesWritten_ + count / 2) * 4));
  Put(samples, count * sizeof(int16_t), -1);
  framesWritten_ += count / 2;
  blockSamples_ = NextBlock();
  if (seekable_ && framesWritten_ % uint64_t(rate_) == 0) WriteHeader(framesWritten_, 0);
}

void WavWriter::WriteHeld() {
  WriteBlock(held_.data(), held_.size());
  held_.clear();
}

// Whole blocks go straight from the caller's samples; the rest is held.
void WavWriter::Write(const int16_t* samples, size_t frames) {
  if (fd_ < 0) return;
  frames_ += frames;
  for (size_t left = 2 * frames; left > 0;) {
    if (held_.empty() && left >= blockSamples_) {
      const size_t n = blockSamples_;
      WriteBlock(samples, n);
      samples += n, left -= n;
      continue;
    }
    const size_t n = std::min(left, blockSamples_ - held_.size());
    held_.insert(held_.end(), samples, samples + n);
    samples += n, left -= n;
    if (held_.size() == blockSamples_) WriteHeld();
  }
}

void WavWriter::Close() {
  if (fd_ < 0) return;
  WriteHeld();
  if (seekable_ && framesAtHeader_ != framesWritten_) WriteHeader(framesWritten_, 0);
  // The reserve not used, back; should that fail, the file is complete all the same.
  if (reserved_ > 0) (void)!ftruncate(fd_, off_t(HeaderSize + framesWritten_ * 4));
  const int rc = close(fd_);
  fd_ = -1;
  if (rc == 0 && (part_.empty() || rename(part_.c_str(), path_.c_str()) == 0)) return;
  const int error = errno;
  if (!part_.empty()) unlink(part_.c_str());
  throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(error));
}

}  // namespace host
