// modplay's look at a file before it plays it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host {

// Whether the bytes look like a 4-channel module of a layout the loader
// reads: 31 samples with the signature "M.K." or "M!K!", or the old 15-sample
// layout, which has no signature, with a header that makes sense there (song
// length 1..128, order entries below 128, finetunes up to 15, volumes up to
// 64). Anything else would play as noise or as silence.
bool LooksLikeModule(const uint8_t* bytes, size_t size);

}  // namespace host
