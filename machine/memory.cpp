#include "machine/memory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

#include "machine/errors.h"
#include "machine/state.h"

namespace machine {

uint8_t VideoMemory[WindowSize];
SNAPSHOT_STATE(VideoMemory);

Window VideoWindow() { return Window{VideoMemory}; }

namespace {
std::map<const uint8_t*, std::unique_ptr<uint8_t[]>> Segments;
SNAPSHOT_EXEMPT(Segments, "read-only copies of the program image, made once");
}  // namespace

ConstWindow ImageWindow(const uint8_t* blob, size_t size) {
  auto& segment = Segments[blob];
  if (!segment) {
    segment = std::make_unique<uint8_t[]>(WindowSize);   // zeroed
    std::memcpy(segment.get(), blob, std::min(size, WindowSize));
  }
  return ConstWindow{segment.get()};
}

void FillBytesWrapping(Window target, uint16_t offset, uint8_t value, uint32_t count) {
  while (count) {
    const uint32_t run = std::min<uint32_t>(count, uint32_t(WindowSize) - offset);
    std::memset(target.base + offset, value, run);
    count -= run;
    offset = uint16_t(offset + run);
  }
}

void CopyBytes(ConstWindow source, uint16_t sourceOffset, Window target, uint16_t targetOffset, uint32_t count) {
  while (count) {
    const uint32_t run = std::min({count, uint32_t(WindowSize) - sourceOffset, uint32_t(WindowSize) - targetOffset});
    const uint8_t* s = source.base + sourceOffset;
    uint8_t* t = target.base + targetOffset;
    if (t > s && t < s + run) {
      // The target lies ahead inside the source: each stretch of the
      // distance between them repeats the one before, as a forward loop
      // makes it.
      const size_t distance = size_t(t - s);
      for (uint32_t done = 0; done < run; done += uint32_t(distance))
        std::memcpy(t + done, s + done, std::min<size_t>(distance, run - done));
    } else {
      std::memmove(t, s, run);
    }
    count -= run;
    sourceOffset = uint16_t(sourceOffset + run);
    targetOffset = uint16_t(targetOffset + run);
  }
}

namespace {

alignas(16) uint8_t Arena[HeapSize];

// Free blocks by arena offset -> length, kept coalesced.
std::map<uint32_t, uint32_t> FreeList = {{0, uint32_t(HeapSize)}};
// Blocks handed out, by offset -> rounded length, to check FreeMem.
std::map<uint32_t, uint32_t> Used;

uint32_t Rounded(uint16_t size) { return std::max<uint32_t>(8, (uint32_t(size) + 7u) & ~7u); }

// A block list in a snapshot: offset and length pairs in address order, each
// inside the arena, whole multiples of 8 bytes, none overlapping the next.
struct Block {
  uint32_t at, length;
};

void SaveBlocks(const std::map<uint32_t, uint32_t>& blocks, StateWriter& out) {
  std::vector<Block> list;
  list.reserve(blocks.size());
  for (const auto& [at, length] : blocks) list.push_back({at, length});
  out.Elements(std::span<const Block>(list));
}

std::map<uint32_t, uint32_t> RestoreBlocks(StateReader& in) {
  std::map<uint32_t, uint32_t> blocks;
  uint32_t free = 0;   // the first offset the next block may take
  for (const Block& b : in.Elements<Block>()) {
    if (b.at < free || b.at >= HeapSize || b.at % 8 || b.length == 0 || b.length % 8 || b.length > HeapSize - b.at)
      throw SnapshotError("a heap block outside the arena");
    blocks.emplace_hint(blocks.end(), b.at, b.length);
    free = b.at + b.length;
  }
  return blocks;
}

void SaveFreeList(StateWriter& out) { SaveBlocks(FreeList, out); }
void RestoreFreeList(StateReader& in) { FreeList = RestoreBlocks(in); }
void SaveUsed(StateWriter& out) { SaveBlocks(Used, out); }
void RestoreUsed(StateReader& in) { Used = RestoreBlocks(in); }

SNAPSHOT_STATE(Arena);
SNAPSHOT_CODED(FreeList, SaveFreeList, RestoreFreeList);
SNAPSHOT_CODED(Used, SaveUsed, RestoreUsed);

}  // namespace

// Power-on memory is zero here, so that a run never sees what an earlier run
// in the same process left behind.
void ResetHeap() {
  FreeList = {{0, uint32_t(HeapSize)}};
  Used.clear();
  std::memset(Arena, 0, sizeof Arena);
}

void* GetMem(uint16_t size) {
  const uint32_t need = Rounded(size);
  for (auto it = FreeList.begin(); it != FreeList.end(); ++it) {
    if (it->second < need) continue;
    const uint32_t at = it->first;
    const uint32_t rest = it->second - need;
    FreeList.erase(it);
    if (rest) FreeList[at + need] = rest;
    Used[at] = need;
    return Arena + at;
  }
  RunError(203, "heap overflow");
}

void FreeMem(void* block, uint16_t size) {
  auto* p = static_cast<uint8_t*>(block);
  const auto used = p >= Arena && p < Arena + HeapSize ? Used.find(uint32_t(p - Arena)) : Used.end();
  if (used == Used.end() || used->second != Rounded(size)) RunError(204, "invalid pointer operation");
  uint32_t at = used->first, len = used->second;
  Used.erase(used);
  auto next = FreeList.lower_bound(at);
  if (next != FreeList.end() && at + len == next->first) {
    len += next->second;
    next = FreeList.erase(next);
  }
  if (next != FreeList.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == at) {
      prev->second += len;
      return;
    }
  }
  FreeList[at] = len;
}

uint32_t MaxAvail() {
  uint32_t best = 0;
  for (const auto& [at, len] : FreeList) best = std::max(best, len);
  return best;
}

uint32_t MemAvail() {
  uint32_t sum = 0;
  for (const auto& [at, len] : FreeList) sum += len;
  return sum;
}

Window HeapWindow(void* start) {
  auto* p = static_cast<uint8_t*>(start);
  if (p < Arena || p + WindowSize > Arena + HeapSize)
    throw std::logic_error("window would reach outside the heap");
  return Window{p};
}

}  // namespace machine
