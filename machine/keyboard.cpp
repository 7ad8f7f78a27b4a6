#include "machine/keyboard.h"

#include <deque>
#include <vector>

#include "machine/state.h"

namespace machine {

namespace {

std::deque<uint16_t> Buffer;

void SaveBuffer(StateWriter& out) {
  const std::vector<uint16_t> keys(Buffer.begin(), Buffer.end());
  out.Elements(std::span<const uint16_t>(keys));
}

void RestoreBuffer(StateReader& in) {
  const std::vector<uint16_t> keys = in.Elements<uint16_t>();
  if (keys.size() > size_t(KeyBufferSize)) throw SnapshotError("more keys than the buffer holds");
  Buffer.assign(keys.begin(), keys.end());
}

SNAPSHOT_CODED(Buffer, SaveBuffer, RestoreBuffer);

}  // namespace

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
