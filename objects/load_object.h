// Reading an object file into an ObjectModel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "objects/object_model.h"

// The vertex count at offset 21, the face count at 23, the vertex block from
// 25 and the face block right behind it, all 16-bit little-endian. Any
// failure ends the program: a DOS error with its number, a file too short
// for its counts or blocks, a count out of range or a corner naming a vertex
// the object lacks with 100, no memory with 203.
void LoadObject(ObjectModel& model, std::string_view name);

// Whether LoadObject takes these bytes as a file without a run-time error:
// for a host that looks for a folder of sound object files before the show.
bool ObjectFileReads(const uint8_t* bytes, size_t size);
