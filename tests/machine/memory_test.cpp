/*
 * Checks the emulated memory: 64 KiB windows addressed by 16-bit offsets, the heap they are laid
 * over, and the block fills and copies made through them. Windows may reach past the block they
 * start at, so several tests depend on blocks lying back to back, which a freshly reset heap gives
 * them. Fills and copies are judged against plain byte loops run on a second copy of the same
 * memory.
 */
#include <gtest/gtest.h>

#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/memory.h"

#include <algorithm>
#include <vector>

using namespace machine;

namespace {

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
};

// Returns 0 when f ends normally; exceptions other than RunErrorExit pass through and fail the
// test.
int ErrorCodeOf(auto&& f) {
  try {
    f();
  } catch (const RunErrorExit& e) {
    return e.code;
  }
  return 0;
}

}  // namespace

TEST_F(Memory, WindowOffsetsWrapInsideTheWindow) {
  Window w = VideoWindow();
  uint16_t offset = 65535;
  w[offset] = 7;
  offset += 2;   // 16-bit arithmetic: back to 1
  w[offset] = 9;
  EXPECT_EQ(VideoMemory[65535], 7);
  EXPECT_EQ(VideoMemory[1], 9);
  // 64005 lies past the 64000 bytes of a 320 by 200 picture but below 65536, so it does not wrap.
  EXPECT_EQ(&w[uint16_t(320 * 200 + 5)], &VideoMemory[64005]);
}

TEST_F(Memory, PagesBackToBackShareTheirMargins) {
  auto* a = static_cast<uint8_t*>(GetMem(64000));
  auto* b = static_cast<uint8_t*>(GetMem(64000));
  auto* c = static_cast<uint8_t*>(GetMem(64000));
  // A window is 65536 bytes and a page 64000, so each window runs 1536 bytes into what follows.
  // The last page has no page after it, and this block takes that place.
  auto* reserve = static_cast<uint8_t*>(GetMem(1536));
  ASSERT_EQ(b, a + 64000);
  ASSERT_EQ(c, b + 64000);
  ASSERT_EQ(reserve, c + 64000);
  Window pa = HeapWindow(a), pb = HeapWindow(b), pc = HeapWindow(c);
  pa[64000] = 0x11;   // first byte of PageA's margin
  pa[65535] = 0x22;   // its last
  EXPECT_EQ(pb[0], 0x11);
  EXPECT_EQ(pb[1535], 0x22);
  pc[65535] = 0x33;   // PageC's margin is the reserve
  EXPECT_EQ(reserve[1535], 0x33);
}

TEST_F(Memory, WindowMayNotReachOutsideTheHeap) {
  // The window may be far larger than its 8-byte block: what counts is the arena left behind the
  // start.
  EXPECT_NO_THROW(HeapWindow(GetMem(8)));
  for (int i = 0; i < 7; ++i) GetMem(60000);
  void* nearEnd = GetMem(100);   // fewer than 64 KiB of arena behind it
  ASSERT_LT(MemAvail(), 65536u);
  EXPECT_THROW(HeapWindow(nearEnd), std::logic_error);
  EXPECT_THROW(HeapWindow(VideoMemory), std::logic_error);
}

TEST_F(Memory, HeapExhaustionIsRunTimeError203) {
  EXPECT_EQ(ErrorCodeOf([] {
              for (;;) GetMem(60000);
            }),
            203);
}

TEST_F(Memory, FreedBlocksCoalesceAndMaxAvailSeesThem) {
  const uint32_t all = MaxAvail();
  EXPECT_EQ(all, HeapSize);
  void* a = GetMem(1000);
  void* b = GetMem(1000);
  void* c = GetMem(1000);
  EXPECT_EQ(MemAvail(), all - 3 * 1000);
  FreeMem(b, 1000);
  // 1000 is a multiple of 8, so no rounding disturbs these sums.
  EXPECT_EQ(MaxAvail(), all - 3000);   // the hole of 1000 is smaller than the tail
  FreeMem(a, 1000);
  FreeMem(c, 1000);
  // The whole heap is one block again only if the freed neighbours and the tail have merged.
  EXPECT_EQ(MaxAvail(), all);
  // Sizes round up to whole 8-byte units.
  void* d = GetMem(1);
  void* e = GetMem(9);
  EXPECT_EQ(static_cast<uint8_t*>(e) - static_cast<uint8_t*>(d), 8);
  EXPECT_EQ(MemAvail(), all - 8 - 16);
}

TEST_F(Memory, FreeingWhatWasNotAllocatedIsRunTimeError204) {
  void* a = GetMem(100);
  EXPECT_EQ(ErrorCodeOf([&] { FreeMem(a, 200); }), 204);        // wrong size
  EXPECT_EQ(ErrorCodeOf([&] { FreeMem(VideoMemory, 100); }), 204);
  // The refused free above must have left the block allocated, or this one would fail.
  FreeMem(a, 100);
  EXPECT_EQ(ErrorCodeOf([&] { FreeMem(a, 100); }), 204);        // twice
}

namespace {

// The byte loops the fills and copies stand for, to compare against.
void LoopFill(Window w, uint16_t at, uint8_t v, uint32_t n) {
  // The cast wraps the offset, while the 32-bit count allows a full 65536 bytes.
  for (uint32_t i = 0; i < n; ++i) w[uint16_t(at + i)] = v;
}
void LoopCopy(ConstWindow s, uint16_t so, Window t, uint16_t to, uint32_t n) {
  // Going upwards one byte at a time, an overlapping copy to a higher offset reads bytes it has
  // already written; CopyBytes must give the same repeats.
  for (uint32_t i = 0; i < n; ++i) t[uint16_t(to + i)] = s[uint16_t(so + i)];
}

}  // namespace

TEST_F(Memory, FillsAndCopiesWrapAndOverlapAsTheByteLoopDoes) {
  auto* a = static_cast<uint8_t*>(GetMem(64000));
  // These blocks are never used by name; they make the arena behind a allocated memory, as long as
  // expected.
  GetMem(64000);
  GetMem(64000);
  GetMem(1536);
  const Window pa = HeapWindow(a), pb = HeapWindow(a + 64000);
  std::vector<uint8_t> expected(3 * 64000 + 1536);
  auto pattern = [&] {
    // i * 7 alone repeats every 256 bytes; the second term breaks that repeat, so a copy from the
    // wrong place shows.
    for (size_t i = 0; i < expected.size(); ++i) a[i] = uint8_t(i * 7 + i / 251);
  };
  struct Case {
    const char* what;
    Window source;
    uint16_t from;
    Window target;
    uint16_t to;
    uint32_t count;
  };
  // For example, "target wraps" writes 536 bytes at 65000 to 65535 and the other 464 at 0 to 463.
  // In "forward over an overlap repeats" the target is 320 bytes ahead, so the first 320 bytes
  // land three times in the 960.
  const Case cases[] = {
      {"plain", pa, 100, pb, 5000, 3000},
      {"target wraps", pa, 0, pa, 65000, 1000},
      {"source wraps", pa, 65500, pb, 10, 1000},
      {"forward over an overlap repeats", pa, 1000, pa, 1320, 960},
      {"backward over an overlap", pa, 1320, pa, 1000, 960},
      {"overlap through the margin", pa, 63000, pb, 0, 4000},
      {"overlap across the wrap", pa, 65000, pa, 65100, 960},
      {"whole window", pb, 3, pa, 0, 65536},
  };
  for (const Case& c : cases) {
    // Earlier cases have changed the heap, so each starts from a fresh pattern.
    pattern();
    std::copy(a, a + expected.size(), expected.begin());
    const Window shadow{expected.data()};
    // Each window is moved to the same distance from the start of expected as it has from a: pb,
    // 64000 bytes in, stays 64000 bytes in.
    LoopCopy(ConstWindow(Window{shadow.base + (c.source.base - a)}), c.from,
             Window{shadow.base + (c.target.base - a)}, c.to, c.count);
    CopyBytes(c.source, c.from, c.target, c.to, c.count);
    // Comparing the whole arena also catches bytes written outside the target.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), a)) << c.what;
  }
  pattern();
  std::copy(a, a + expected.size(), expected.begin());
  LoopFill(Window{expected.data()}, 65000, 9, 2000);
  FillBytes(pa, 65000, 9, 2000);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), a)) << "fill across the wrap";
}

TEST_F(Memory, ImageWindowHoldsTheBlobThenZeros) {
  static const uint8_t blob[5] = {1, 2, 3, 4, 5};
  const ConstWindow w = ImageWindow(blob, sizeof blob);
  EXPECT_EQ(w[4], 5);
  EXPECT_EQ(w[5], 0);
  EXPECT_EQ(w[65535], 0);
  EXPECT_EQ(ImageWindow(blob, sizeof blob), w) << "made once per blob";
  const FarPointer p{w, 65534};
  // 65534 + 3 is 65537, which wraps to offset 1, where the blob holds 2.
  EXPECT_EQ(p[3], 2) << "an offset past 65535 wraps to the start";
  EXPECT_EQ((p + 4)[0], 3);
}
