// A snapshot of the whole show: every part of the emulated PC and every
// global of the intro (machine/state.h), so that a restore puts the machine
// back exactly where it was. Taken where the intro holds nothing in local
// variables (a step's beginning), it is a keyframe: restore it, run the
// timeline on from that step, and every frame and sample that follows is
// the one a run from power-on gives.
//
// The host stays outside: the host, the monitor and the card's mixing
// switch are whatever they are when a snapshot is restored, and a pending
// stop request (Ctrl-C) survives it.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/state.h"

namespace machine {

// The plain parts' bytes are kept in blocks of this size. A snapshot taken
// beside another shares every block that is the same in both, and all
// snapshots share one block of zeros: a keyframe inside a scene differs
// from the one before it in little more than the screen and a Page.
constexpr size_t SnapshotBlockSize = 2048;
struct SnapshotBlock {
  uint8_t bytes[SnapshotBlockSize];
};

struct Snapshot {
  std::vector<uint8_t> coded;                            // the header and the parts with an encoding of their own
  std::vector<std::shared_ptr<SnapshotBlock>> blocks;    // the plain parts, back to back; never written while shared
  std::shared_ptr<const CardMemory> cardMemory;          // shared by the snapshots of one run; null without a card

  bool empty() const { return coded.empty(); }
};

// Copies the machine into `into`, reusing the blocks that it alone holds.
// With `like`, the blocks equal to like's are like's.
void TakeSnapshot(Snapshot& into, const Snapshot* like = nullptr);
Snapshot TakeSnapshot();
// Puts the machine back as the snapshot found it, fitting or removing the
// sound card as it was then. Throws SnapshotError for a snapshot that is not
// of this executable; the machine must then be powered on again.
void RestoreSnapshot(const Snapshot& snapshot);

// What the snapshots hold together, in bytes: each block and each copy of
// card memory counted once, however many share it.
size_t SnapshotsSize(std::span<const Snapshot* const> snapshots);

// A snapshot as one block of bytes, card memory included, for another
// process of the same executable (a fork, another instance of the same
// web module), and back. Bytes that are not a whole snapshot of this
// executable at these addresses are a SnapshotError, and so are devices'
// registers, heap lists and open files that could not be. The intro's
// globals are taken as they are, pointers included: the bytes are this
// program's own memory and must come from a run of it, never from a file or
// the network. Card memory equal to what an earlier snapshot of this process
// holds is shared with it.
std::vector<uint8_t> SnapshotBytes(const Snapshot& snapshot);
Snapshot SnapshotFromBytes(std::span<const uint8_t> bytes);

}  // namespace machine
