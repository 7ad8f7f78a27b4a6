#include "host/wav_file.h"

#include <bit>
#include <stdexcept>

static_assert(std::endian::native == std::endian::little, "samples are written as they lie in memory");

namespace host {

namespace {

void Put32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

constexpr uint32_t MaxDataBytes = 0xFFFFFFFFu - 36;

}  // namespace

WavWriter::WavWriter(const std::string& path, int rate) : f_(std::fopen(path.c_str(), "wb")), rate_(rate) {
  if (!f_) throw std::runtime_error("cannot write " + path);
  UpdateHeader();
}

WavWriter::~WavWriter() { Close(); }

void WavWriter::UpdateHeader() {
  const uint64_t bytes64 = frames_ * 4;
  const uint32_t bytes = bytes64 > MaxDataBytes ? MaxDataBytes : uint32_t(bytes64);
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0};
  Put32(h + 4, 36 + bytes);
  Put32(h + 24, uint32_t(rate_));
  Put32(h + 28, uint32_t(rate_) * 4);
  h[32] = 4, h[34] = 16;
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(h + 40, bytes);
  std::fseek(f_, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f_);
  std::fseek(f_, 0, SEEK_END);
  std::fflush(f_);
  framesAtHeader_ = frames_;
}

void WavWriter::Write(const int16_t* samples, size_t frames) {
  if (!f_ || frames == 0) return;
  // Little-endian on disk, as the host is.
  if (std::fwrite(samples, 4, frames, f_) != frames) throw std::runtime_error("cannot write the WAV file");
  frames_ += frames;
  if (frames_ - framesAtHeader_ >= uint64_t(rate_) / 4) UpdateHeader();
}

void WavWriter::Close() {
  if (!f_) return;
  UpdateHeader();
  std::fclose(f_);
  f_ = nullptr;
}

}  // namespace host
