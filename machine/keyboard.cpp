#include "machine/keyboard.h"

#include <deque>

namespace machine {

namespace {
std::deque<uint16_t> Buffer;
}

void PushKey(uint16_t key) {
  if (int(Buffer.size()) < KeyBufferSize) Buffer.push_back(key);
}

std::optional<uint16_t> PopKey() {
  if (Buffer.empty()) return std::nullopt;
  const uint16_t k = Buffer.front();
  Buffer.pop_front();
  return k;
}

int PendingKeys() { return int(Buffer.size()); }
void ClearKeys() { Buffer.clear(); }

}  // namespace machine
