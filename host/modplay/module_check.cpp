#include "host/modplay/module_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>

#include "music/module.h"

namespace host {

namespace {
// Offsets in the header.
constexpr size_t SignatureAt = 1080;
constexpr size_t OldSongLengthAt = 470;    // the 15-sample layout's
constexpr size_t OldOrderListAt = 472;     // 128 entries
constexpr size_t OldHeaderSize = 600;
constexpr size_t SampleRecordsAt = 20;     // 30 bytes each
}  // namespace

bool ReadModule(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    why = "is not a file";
    return false;
  }
  if (std::filesystem::exists(status) && std::filesystem::file_size(path, ec) > MaxModuleSize && !ec) {
    why = "is larger than 65535 bytes, the most a module can have";
    return false;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    why = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  bytes.resize(MaxModuleSize + 1);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
  const bool failed = std::ferror(in);
  const int error = errno;
  std::fclose(in);
  if (failed) {
    why = std::string("cannot be read: ") + std::strerror(error);
    return false;
  }
  if (bytes.size() > MaxModuleSize) {   // it grew since
    why = "is larger than 65535 bytes, the most a module can have";
    return false;
  }
  if (bytes.size() < OldHeaderSize) {   // the 15-sample layout's; the 31-sample one has 1084
    why = "is too short to hold a module header";
    return false;
  }
  return true;
}

bool LooksLikeModule(const uint8_t* bytes, size_t size) {
  if (size >= SignatureAt + 4) {
    for (const char* signature : {"M.K.", "M!K!"})
      if (std::memcmp(bytes + SignatureAt, signature, 4) == 0) return true;
  }
  if (size < OldHeaderSize) return false;
  const uint8_t songLength = bytes[OldSongLengthAt];
  if (songLength < 1 || songLength > 128) return false;
  for (size_t i = 0; i < 128; ++i)
    if (bytes[OldOrderListAt + i] >= 128) return false;
  for (size_t n = 0; n < 15; ++n) {
    const uint8_t* record = bytes + SampleRecordsAt + 30 * n;
    if (record[24] > 15 || record[25] > 64) return false;
  }
  return true;
}

const char* LoadErrorMeaning(uint16_t error) {
  switch (error) {
    case LoadTooManyChannels: return "has more than 4 channels";
    case LoadBadOrder: return "has an order-list entry above 127";
    case LoadOutOfMemory: return "has more patterns than the memory holds";
    default: return "cannot be loaded";
  }
}

}  // namespace host
