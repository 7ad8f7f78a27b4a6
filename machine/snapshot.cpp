#include "machine/snapshot.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>

#include "machine/ultrasound.h"

namespace machine {

namespace {

constexpr uint32_t Magic = 0x4B534244;   // "DBSK"
constexpr uint32_t Version = 2;

// A run of a plain part's bytes inside one block.
struct Piece {
  uint8_t* at;
  size_t length;
};

// Worked out at the first snapshot, once every part is registered.
std::optional<uint64_t> LayoutHash;
std::optional<std::vector<std::vector<Piece>>> Pieces;
std::optional<size_t> PlainSize;
std::shared_ptr<SnapshotBlock> Zero;
SNAPSHOT_EXEMPT(LayoutHash, "the snapshot's layout, a constant made once");
SNAPSHOT_EXEMPT(Pieces, "where the plain parts lie in the blocks, a constant made once");
SNAPSHOT_EXEMPT(PlainSize, "the plain parts' size, a constant made once");
SNAPSHOT_EXEMPT(Zero, "the block of zeros that snapshots share, made once");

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

// The plain parts back to back, cut into blocks: the pieces of each block,
// in order. The same in every snapshot, so that a block of one snapshot
// holds the same bytes of the machine as that block of another.
const std::vector<std::vector<Piece>>& BlockPieces() {
  if (!Pieces) Pieces = [] {
    std::vector<std::vector<Piece>> out;
    size_t filled = SnapshotBlockSize;
    for (const StatePart& part : StateParts()) {
      if (part.save) continue;
      auto* at = static_cast<uint8_t*>(part.address);
      for (size_t left = part.size; left > 0;) {
        if (filled == SnapshotBlockSize) {
          out.emplace_back();
          filled = 0;
        }
        const size_t n = std::min(left, SnapshotBlockSize - filled);
        out.back().push_back({at, n});
        at += n;
        left -= n;
        filled += n;
      }
    }
    return out;
  }();
  return *Pieces;
}

size_t PlainBytes() {
  if (!PlainSize) PlainSize = [] {
    size_t n = 0;
    for (const StatePart& part : StateParts())
      if (!part.save) n += part.size;
    return n;
  }();
  return *PlainSize;
}

const std::shared_ptr<SnapshotBlock>& ZeroBlock() {
  if (!Zero) Zero = std::make_shared<SnapshotBlock>();
  return Zero;
}

// The machine's bytes of a block are those the block holds.
bool Holds(const SnapshotBlock& block, const std::vector<Piece>& pieces) {
  size_t offset = 0;
  for (const Piece& p : pieces) {
    if (std::memcmp(p.at, block.bytes + offset, p.length) != 0) return false;
    offset += p.length;
  }
  return true;
}

std::shared_ptr<SnapshotBlock> BlockOf(std::span<const uint8_t> bytes) {
  if (std::memcmp(bytes.data(), ZeroBlock()->bytes, bytes.size()) == 0) return ZeroBlock();
  auto block = std::make_shared<SnapshotBlock>();
  std::memcpy(block->bytes, bytes.data(), bytes.size());
  return block;
}

size_t BlockLength(const std::vector<Piece>& pieces) {
  size_t n = 0;
  for (const Piece& p : pieces) n += p.length;
  return n;
}

// The header, then each coded part's length and encoding; the reader is
// left at what follows them.
void WalkCoded(StateReader& in, bool restore) {
  if (in.Value<uint32_t>() != Magic || in.Value<uint32_t>() != Version)
    throw SnapshotError("not a snapshot of this version");
  if (in.Value<uint64_t>() != Layout()) throw SnapshotError("a snapshot of another executable or load address");
  for (const StatePart& part : StateParts()) {
    if (!part.save) continue;
    StateReader coded(in.Take(in.Value<uint32_t>()), in.cardMemory);
    if (!restore) continue;
    part.restore(coded);
    if (coded.Left()) throw SnapshotError(std::string("part ") + part.name + " is longer than its encoding");
  }
}

}  // namespace

void TakeSnapshot(Snapshot& into, const Snapshot* like) {
  if (like == &into) like = nullptr;
  into.coded.clear();
  into.coded.reserve(16 * 1024);   // the coded parts are a few KiB
  StateWriter out(into.coded);
  out.Value(Magic);
  out.Value(Version);
  out.Value(Layout());
  for (const StatePart& part : StateParts()) {
    if (!part.save) continue;
    const size_t at = into.coded.size();
    out.Value(uint32_t(0));
    part.save(out);
    const auto length = uint32_t(into.coded.size() - at - sizeof(uint32_t));
    std::memcpy(into.coded.data() + at, &length, sizeof length);
  }
  into.cardMemory = std::move(out.cardMemory);

  const auto& pieces = BlockPieces();
  into.blocks.resize(pieces.size());
  for (size_t b = 0; b < pieces.size(); ++b) {
    std::shared_ptr<SnapshotBlock>& block = into.blocks[b];
    if (like && b < like->blocks.size() && like->blocks[b] && Holds(*like->blocks[b], pieces[b])) {
      block = like->blocks[b];
    } else if (Holds(*ZeroBlock(), pieces[b])) {
      block = ZeroBlock();
    } else {
      if (!block || block.use_count() != 1) block = std::make_shared<SnapshotBlock>();
      size_t offset = 0;
      for (const Piece& p : pieces[b]) {
        std::memcpy(block->bytes + offset, p.at, p.length);
        offset += p.length;
      }
    }
  }
}

Snapshot TakeSnapshot() {
  Snapshot s;
  TakeSnapshot(s);
  return s;
}

void RestoreSnapshot(const Snapshot& snapshot) {
  const auto& pieces = BlockPieces();
  if (snapshot.blocks.size() != pieces.size() ||
      std::any_of(snapshot.blocks.begin(), snapshot.blocks.end(), [](const auto& b) { return !b; }))
    throw SnapshotError("plain parts of another size");
  StateReader in(snapshot.coded, snapshot.cardMemory);
  WalkCoded(in, true);
  if (in.Left()) throw SnapshotError("bytes after the last part");
  for (size_t b = 0; b < pieces.size(); ++b) {
    size_t offset = 0;
    for (const Piece& p : pieces[b]) {
      std::memcpy(p.at, snapshot.blocks[b]->bytes + offset, p.length);
      offset += p.length;
    }
  }
}

size_t SnapshotsSize(std::span<const Snapshot* const> snapshots) {
  std::set<const void*> blocks, memories;
  size_t bytes = 0;
  for (const Snapshot* s : snapshots) {
    bytes += s->coded.capacity() + s->blocks.capacity() * sizeof(s->blocks[0]);
    for (const auto& b : s->blocks)
      if (blocks.insert(b.get()).second) bytes += sizeof(SnapshotBlock);
    if (s->cardMemory && memories.insert(s->cardMemory.get()).second) bytes += s->cardMemory->bytes.capacity();
  }
  return bytes;
}

// The state (the header, the coded parts, then the plain parts' bytes) with
// its length, then the card memory's (length FFFFFFFFh without a card).
std::vector<uint8_t> SnapshotBytes(const Snapshot& snapshot) {
  const auto& pieces = BlockPieces();
  const size_t cardBytes = snapshot.cardMemory ? snapshot.cardMemory->bytes.size() : 0;
  std::vector<uint8_t> out;
  out.reserve(2 * sizeof(uint32_t) + snapshot.coded.size() + PlainBytes() + cardBytes);
  StateWriter writer(out);
  writer.Value(uint32_t(snapshot.coded.size() + PlainBytes()));
  writer.Bytes(snapshot.coded.data(), snapshot.coded.size());
  for (size_t b = 0; b < pieces.size() && b < snapshot.blocks.size(); ++b)
    writer.Bytes(snapshot.blocks[b]->bytes, BlockLength(pieces[b]));
  if (snapshot.cardMemory)
    writer.Elements(std::span<const uint8_t>(snapshot.cardMemory->bytes));
  else
    writer.Value(uint32_t(0xFFFFFFFF));
  return out;
}

Snapshot SnapshotFromBytes(std::span<const uint8_t> bytes) {
  StateReader in(bytes, nullptr);
  const std::span<const uint8_t> state = in.Take(in.Value<uint32_t>());
  Snapshot s;
  const uint32_t cardBytes = in.Value<uint32_t>();
  if (cardBytes != 0xFFFFFFFF) {
    if (cardBytes > SoundCardMemorySize || cardBytes != in.Left()) throw SnapshotError("card memory of a wrong size");
    const auto memory = in.Take(cardBytes);
    s.cardMemory = ShareCardMemory(std::vector<uint8_t>(memory.begin(), memory.end()));
  }
  if (in.Left()) throw SnapshotError("bytes after the card memory");
  StateReader check(state, s.cardMemory);
  WalkCoded(check, false);
  if (check.Left() != PlainBytes()) throw SnapshotError("plain parts of another size");
  const size_t coded = state.size() - PlainBytes();
  s.coded.assign(state.begin(), state.begin() + ptrdiff_t(coded));
  std::span<const uint8_t> plain = state.subspan(coded);
  for (const std::vector<Piece>& block : BlockPieces()) {
    const size_t n = BlockLength(block);
    s.blocks.push_back(BlockOf(plain.first(n)));
    plain = plain.subspan(n);
  }
  return s;
}

}  // namespace machine
