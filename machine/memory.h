// Memory of the emulated PC: the video window at A000h and the heap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A window that is only read: a target's window, or a segment of the
// program image.
struct ConstWindow {
  const uint8_t* base = nullptr;

  ConstWindow() = default;
  ConstWindow(const Window& w) : base(w.base) {}   // every window can be read
  explicit ConstWindow(const uint8_t* start) : base(start) {}

  uint8_t operator[](uint16_t offset) const { return base[offset]; }
  bool operator==(const ConstWindow&) const = default;
};

// A far pointer: a window and a 16-bit offset into it. Offsets added to it
// wrap inside the window, as segment:offset arithmetic does.
struct FarPointer {
  ConstWindow window;
  uint16_t offset = 0;

  uint8_t operator[](uint16_t i) const { return window[uint16_t(offset + i)]; }
  FarPointer operator+(uint16_t n) const { return {window, uint16_t(offset + n)}; }
};

// The segment of the program image that starts at a blob's first byte: the
// blob's bytes, then zeros up to 64 KiB. Made once per blob, read-only.
ConstWindow ImageWindow(const uint8_t* blob, size_t size);

// Byte loops over a window, with their offsets wrapping at 65535 exactly as
// the loops do. A copy runs forward byte by byte in effect: where the target
// overlaps the source ahead of it, the bytes just written are read again.
// A fill that stays inside the window is one memset, inline: the landscape
// makes millions of short ones.
void FillBytesWrapping(Window target, uint16_t offset, uint8_t value, uint32_t count);
inline void FillBytes(Window target, uint16_t offset, uint8_t value, uint32_t count) {
  if (count <= uint32_t(WindowSize) - offset)
    std::memset(target.base + offset, value, count);
  else
    FillBytesWrapping(target, offset, value, count);
}
void CopyBytes(ConstWindow source, uint16_t sourceOffset, Window target, uint16_t targetOffset, uint32_t count);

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
