// modplay's look at a file before it plays it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The most a module can have: the loader's stream counts in 16 bits.
constexpr size_t MaxModuleSize = 65535;

// The file's bytes, or false with a one-line reason why it is not a module
// we take ("is not a file", "cannot be opened: Permission denied", "is too
// short ..."). The size is checked before anything is read, and no more is
// read than can be refused.
bool ReadModule(const std::string& path, std::vector<uint8_t>& bytes, std::string& why);

// Whether the bytes look like a 4-channel module of a layout the loader
// reads: 31 samples with the signature "M.K." or "M!K!", or the old 15-sample
// layout, which has no signature, with a header that makes sense there (song
// length 1..128, order entries below 128, finetunes up to 15, volumes up to
// 64). Anything else would play as noise or as silence.
bool LooksLikeModule(const uint8_t* bytes, size_t size);

// The loader's error as the end of a line that begins with the file's name.
const char* LoadErrorMeaning(uint16_t error);

}  // namespace host
