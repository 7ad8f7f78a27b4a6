// Memory of the emulated PC: the video window at A000h and the heap.
#pragma once
#include <cstddef>
#include <cstdint>

namespace machine {

constexpr size_t WindowSize = 65536;

// A 64 KiB window addressed by a 16-bit offset: an offset computed past 65535
// wraps to the window's start, as a real-mode segment does. The memory behind
// a window always spans the whole 64 KiB.
struct Window {
  uint8_t* base = nullptr;

  uint8_t& operator[](uint16_t offset) const { return base[offset]; }
  explicit operator bool() const { return base != nullptr; }
  bool operator==(const Window&) const = default;
};

// Segment A000h. Offsets 64000..65535 are video memory that is never shown.
extern uint8_t VideoMemory[WindowSize];
Window VideoWindow();

// The heap: a fixed arena like the free conventional memory of a DOS PC.
// Blocks are whole multiples of 8 bytes; exhaustion is run-time error 203.
constexpr size_t HeapSize = 448 * 1024;

void* GetMem(uint16_t size);
void FreeMem(void* block, uint16_t size);
uint32_t MaxAvail();   // largest free block in bytes
uint32_t MemAvail();   // all free bytes
void ResetHeap();

// A window that starts at a heap address. The 64 KiB behind it must lie in the
// arena: Pages are laid out so that their margins are owned memory.
Window HeapWindow(void* start);

}  // namespace machine
