#include "machine/snapshot.h"

#include <cstring>
#include <optional>
#include <string>

#include "machine/ultrasound.h"

namespace machine {

namespace {

constexpr uint32_t Magic = 0x4B534244;   // "DBSK"
constexpr uint32_t Version = 1;

// Worked out at the first snapshot, once every part is registered.
std::optional<uint64_t> LayoutHash;
std::optional<size_t> PlainSize;
SNAPSHOT_EXEMPT(LayoutHash, "the snapshot's layout, a constant made once");
SNAPSHOT_EXEMPT(PlainSize, "the plain parts' size, a constant made once");

// The parts' names, addresses and sizes and the place of the code: a
// snapshot fits only the executable, and the load address, it was taken in.
uint64_t Layout() {
  if (!LayoutHash) LayoutHash = [] {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&](const void* p, size_t n) {
      for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<const uint8_t*>(p)[i]) * 1099511628211ull;
    };
    auto mixValue = [&](auto v) { mix(&v, sizeof v); };
    mixValue(Version);
    mixValue(reinterpret_cast<uintptr_t>(&Layout));
    for (const StatePart& part : StateParts()) {
      mix(part.name, std::strlen(part.name) + 1);
      mixValue(reinterpret_cast<uintptr_t>(part.address));
      mixValue(part.size);
      mixValue(part.save != nullptr);
    }
    return h;
  }();
  return *LayoutHash;
}

size_t PlainBytes() {
  if (!PlainSize) PlainSize = [] {
    size_t n = 0;
    for (const StatePart& part : StateParts()) n += part.size;
    return n;
  }();
  return *PlainSize;
}

// The header, then each part in order: a plain part's bytes, or a coded
// part's length and encoding.
void Walk(StateReader& in, bool restore) {
  if (in.Value<uint32_t>() != Magic || in.Value<uint32_t>() != Version)
    throw SnapshotError("not a snapshot of this version");
  if (in.Value<uint64_t>() != Layout()) throw SnapshotError("a snapshot of another executable or load address");
  for (const StatePart& part : StateParts()) {
    if (!part.save) {
      const auto bytes = in.Take(part.size);
      if (restore) std::memcpy(part.address, bytes.data(), part.size);
      continue;
    }
    StateReader coded(in.Take(in.Value<uint32_t>()), in.cardMemory);
    if (!restore) continue;
    part.restore(coded);
    if (coded.Left()) throw SnapshotError(std::string("part ") + part.name + " is longer than its encoding");
  }
  if (in.Left()) throw SnapshotError("bytes after the last part");
}

}  // namespace

void TakeSnapshot(Snapshot& into) {
  into.state.clear();
  into.state.reserve(PlainBytes() + 16 * 1024);   // the coded parts are a few KiB
  StateWriter out(into.state);
  out.Value(Magic);
  out.Value(Version);
  out.Value(Layout());
  for (const StatePart& part : StateParts()) {
    if (!part.save) {
      out.Bytes(part.address, part.size);
      continue;
    }
    const size_t at = into.state.size();
    out.Value(uint32_t(0));
    part.save(out);
    const auto length = uint32_t(into.state.size() - at - sizeof(uint32_t));
    std::memcpy(into.state.data() + at, &length, sizeof length);
  }
  into.cardMemory = std::move(out.cardMemory);
}

Snapshot TakeSnapshot() {
  Snapshot s;
  TakeSnapshot(s);
  return s;
}

void RestoreSnapshot(const Snapshot& snapshot) {
  StateReader in(snapshot.state, snapshot.cardMemory);
  Walk(in, true);
}

// The state's length and bytes, then the card memory's (length FFFFFFFFh
// without a card).
std::vector<uint8_t> SnapshotBytes(const Snapshot& snapshot) {
  std::vector<uint8_t> bytes;
  StateWriter out(bytes);
  out.Elements(std::span<const uint8_t>(snapshot.state));
  if (snapshot.cardMemory)
    out.Elements(std::span<const uint8_t>(snapshot.cardMemory->bytes));
  else
    out.Value(uint32_t(0xFFFFFFFF));
  return bytes;
}

Snapshot SnapshotFromBytes(std::span<const uint8_t> bytes) {
  StateReader in(bytes, nullptr);
  Snapshot s;
  s.state = in.Elements<uint8_t>();
  const uint32_t cardBytes = in.Value<uint32_t>();
  if (cardBytes != 0xFFFFFFFF) {
    if (cardBytes > SoundCardMemorySize || cardBytes != in.Left()) throw SnapshotError("card memory of a wrong size");
    const auto memory = in.Take(cardBytes);
    s.cardMemory = ShareCardMemory(std::vector<uint8_t>(memory.begin(), memory.end()));
  }
  if (in.Left()) throw SnapshotError("bytes after the card memory");
  StateReader check(s.state, s.cardMemory);
  Walk(check, false);
  return s;
}

}  // namespace machine
