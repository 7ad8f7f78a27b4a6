// Lays the song out as a 4-channel "M.K." module with 31 sample records.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/song/song.h"

namespace song {

// Synthesises every instrument and returns the module file's bytes: the
// 1084-byte header, the patterns in number order, then the sample data.
std::vector<uint8_t> WriteModule(const Song& song);

}  // namespace song
