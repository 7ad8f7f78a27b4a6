#include "music/memory_stream.h"

#include <cstring>

void StreamOpen(MemoryStream& stream, const uint8_t* block, uint16_t size) {
  stream.Block = block;
  stream.Size = size;
  stream.Position = 0;
}

void StreamRead(MemoryStream& stream, void* destination, uint16_t count) {
  const uint16_t left = uint16_t(stream.Size - stream.Position);
  const uint16_t copied = count < left ? count : left;
  auto* out = static_cast<uint8_t*>(destination);
  if (copied) std::memcpy(out, stream.Block + stream.Position, copied);
  std::memset(out + copied, 0, size_t(count - copied));
  stream.Position = uint16_t(stream.Position + copied);
}

void StreamSeek(MemoryStream& stream, uint16_t position) {
  stream.Position = position < stream.Size ? position : stream.Size;
}
