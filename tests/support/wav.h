// The samples of a WAV file as the program writes them (a 44-byte header,
// then 16-bit stereo), in tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

// Interleaved left, right; empty when the file is not such a WAV.
inline std::vector<int16_t> WavSamples(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 36, "data", 4) != 0)
    return {};
  std::vector<int16_t> samples((bytes.size() - 44) / 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
  return samples;
}

}  // namespace testsupport
