#include "machine/memory.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <stdexcept>

#include "machine/errors.h"

namespace machine {

uint8_t VideoMemory[WindowSize];

Window VideoWindow() { return Window{VideoMemory}; }

namespace {

alignas(16) uint8_t Arena[HeapSize];

// Free blocks by arena offset -> length, kept coalesced.
std::map<uint32_t, uint32_t> FreeList = {{0, uint32_t(HeapSize)}};
// Blocks handed out, by offset -> rounded length, to check FreeMem.
std::map<uint32_t, uint32_t> Used;

uint32_t Rounded(uint16_t size) { return std::max<uint32_t>(8, (uint32_t(size) + 7u) & ~7u); }

}  // namespace

void ResetHeap() {
  FreeList = {{0, uint32_t(HeapSize)}};
  Used.clear();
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
