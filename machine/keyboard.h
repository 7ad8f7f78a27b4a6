// The BIOS type-ahead buffer: 15 keystrokes (scan code high, character low).
#pragma once
#include <cstdint>
#include <optional>

namespace machine {

constexpr int KeyBufferSize = 15;

void PushKey(uint16_t key);        // dropped when the buffer is full
std::optional<uint16_t> PopKey();
int PendingKeys();
void ClearKeys();

}  // namespace machine
