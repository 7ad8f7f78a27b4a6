// A read cursor over a block of memory, as the module loader reads it.
#pragma once
#include <cstdint>

struct MemoryStream {
  const uint8_t* Block;
  uint16_t Size;
  uint16_t Position;   // 0..Size
};

void StreamOpen(MemoryStream& stream, const uint8_t* block, uint16_t size);
// Copies only bytes inside the block; the part of the destination the block
// cannot fill is set to zero, so a short module reads as silence.
void StreamRead(MemoryStream& stream, void* destination, uint16_t count);
void StreamSeek(MemoryStream& stream, uint16_t position);
