#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

// Writes bytes as path: they go to path.part, which is renamed once they are
// all written, so the file appears under its name only when complete. On
// failure nothing is left behind and std::runtime_error is thrown, with the
// system's reason.
void WriteFileWhole(const std::string& path, const uint8_t* bytes, size_t size);

}  // namespace host
