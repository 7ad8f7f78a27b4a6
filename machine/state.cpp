#include "machine/state.h"

#include <cstring>

namespace machine {

namespace {

// Filled while the program's globals are constructed, so it must exist
// before the first of them.
std::vector<StatePart>& Parts() {
  static std::vector<StatePart> parts;
  return parts;
}

}  // namespace

const std::vector<StatePart>& StateParts() { return Parts(); }

StateRegistration::StateRegistration(const StatePart& part) { Parts().push_back(part); }

void StateWriter::Bytes(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), p, p + n);
}

std::span<const uint8_t> StateReader::Take(size_t n) {
  if (n > in_.size()) throw SnapshotError("the snapshot ends inside a part");
  const auto taken = in_.first(n);
  in_ = in_.subspan(n);
  return taken;
}

void StateReader::Bytes(void* data, size_t n) {
  if (n) std::memcpy(data, Take(n).data(), n);
}

}  // namespace machine
