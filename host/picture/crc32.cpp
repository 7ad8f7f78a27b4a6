#include "host/picture/crc32.h"

#include <array>

namespace host {

namespace {

// Tables[0] is the byte-at-a-time table; Tables[k][b] is the CRC of byte b
// followed by k zero bytes, so that sixteen bytes fold in with sixteen
// lookups that do not wait on each other.
using Table = std::array<uint32_t, 256>;
constexpr std::array<Table, 16> Tables = [] {
  std::array<Table, 16> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][i] = c;
  }
  for (size_t k = 1; k < t.size(); ++k)
    for (uint32_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  return t;
}();

uint32_t LittleEndian32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc) {
  crc = ~crc;
  for (; n >= 16; data += 16, n -= 16) {
    const uint32_t words[4] = {LittleEndian32(data) ^ crc, LittleEndian32(data + 4), LittleEndian32(data + 8),
                               LittleEndian32(data + 12)};
    crc = 0;
    for (int w = 0; w < 4; ++w)
      for (int b = 0; b < 4; ++b) crc ^= Tables[15 - 4 * w - b][words[w] >> 8 * b & 0xFF];
  }
  for (; n > 0; ++data, --n) crc = Tables[0][(crc ^ *data) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace host
