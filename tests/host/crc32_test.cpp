// The frames' checksum: the CRC-32 that PNG and zip use, so the page's value
// can be checked against any tool's CRC of the capture's pixels.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "host/picture/crc32.h"

namespace {

uint32_t Crc(std::string_view text) { return host::Crc32(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

TEST(Crc32, KnownValues) {
  struct Case {
    std::string_view text;
    uint32_t crc;
  };
  for (const Case& c : {Case{"", 0}, Case{"a", 0xE8B7BE43}, Case{"123456789", 0xCBF43926},
                        Case{"The quick brown fox jumps over the lazy dog", 0x414FA339}})
    EXPECT_EQ(Crc(c.text), c.crc) << '"' << c.text << '"';
}

TEST(Crc32, GoesOnOverMoreBytes) {
  const std::string_view text = "The quick brown fox jumps over the lazy dog";
  for (size_t split : {size_t(0), size_t(1), size_t(20), text.size()}) {
    const uint32_t first = Crc(text.substr(0, split));
    EXPECT_EQ(host::Crc32(reinterpret_cast<const uint8_t*>(text.data()) + split, text.size() - split, first), Crc(text))
        << "split at " << split;
  }
}

TEST(Crc32, EveryByteValueCounts) {
  // A frame's bytes take every value; a wrong table entry shows here.
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
  EXPECT_EQ(host::Crc32(bytes.data(), bytes.size()), 0x29058C73u);
}

// The definition, bit by bit: what the tables must reproduce for every
// length, whatever the start's alignment, up to a whole frame.
uint32_t BitwiseCrc(const uint8_t* data, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= data[i];
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

TEST(Crc32, EveryLengthAndStartGivesTheBitwiseCrc) {
  std::vector<uint8_t> bytes(192003);
  uint32_t s = 1;
  for (uint8_t& b : bytes) b = uint8_t((s = s * 1103515245u + 12345u) >> 24);
  for (size_t start = 0; start < 4; ++start)
    for (size_t n = 0; n <= 40; ++n)
      ASSERT_EQ(host::Crc32(bytes.data() + start, n), BitwiseCrc(bytes.data() + start, n)) << start << ", " << n;
  EXPECT_EQ(host::Crc32(bytes.data() + 3, 192000), BitwiseCrc(bytes.data() + 3, 192000));
}

}  // namespace
