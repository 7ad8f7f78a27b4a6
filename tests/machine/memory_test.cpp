#include <gtest/gtest.h>

#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/memory.h"

using namespace machine;

namespace {

class Memory : public ::testing::Test {
 protected:
  void SetUp() override { ResetMachine(); }
};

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
  EXPECT_EQ(&w[uint16_t(320 * 200 + 5)], &VideoMemory[64005]);
}

TEST_F(Memory, PagesBackToBackShareTheirMargins) {
  auto* a = static_cast<uint8_t*>(GetMem(64000));
  auto* b = static_cast<uint8_t*>(GetMem(64000));
  auto* c = static_cast<uint8_t*>(GetMem(64000));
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
  EXPECT_EQ(MaxAvail(), all - 3000);   // the hole of 1000 is smaller than the tail
  FreeMem(a, 1000);
  FreeMem(c, 1000);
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
  FreeMem(a, 100);
  EXPECT_EQ(ErrorCodeOf([&] { FreeMem(a, 100); }), 204);        // twice
}
