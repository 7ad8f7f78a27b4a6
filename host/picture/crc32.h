// CRC-32 as PNG and zip use it (reflected polynomial EDB88320h), so a frame's
// checksum can be compared with one computed over a capture's PNG pixels.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host {

// The CRC of n bytes; pass the result back in as `crc` to go on over more.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0);

}  // namespace host
