#include "host/modplay/module_check.h"

#include <cstring>
#include <initializer_list>

namespace host {

namespace {
// Offsets in the header.
constexpr size_t SignatureAt = 1080;
constexpr size_t OldSongLengthAt = 470;    // the 15-sample layout's
constexpr size_t OldOrderListAt = 472;     // 128 entries
constexpr size_t OldHeaderSize = 600;
constexpr size_t SampleRecordsAt = 20;     // 30 bytes each
}  // namespace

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

}  // namespace host
