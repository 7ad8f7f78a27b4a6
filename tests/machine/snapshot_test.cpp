// Snapshots of the emulated PC: a restore brings back every device, so
// that what follows it is what followed the snapshot; the card's memory is
// shared between snapshots while it is unchanged; the bytes form is taken
// only whole and only from this executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/bios.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/interrupts.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/runtime.h"
#include "machine/snapshot.h"
#include "machine/timer.h"
#include "machine/ultrasound.h"
#include "machine/vga.h"

using namespace machine;

namespace {

constexpr uint16_t Card = DefaultSoundCardBase;

struct Recorder final : Host {
  std::vector<std::string> frames;   // pixels and DAC
  std::vector<int16_t> samples;
  void ShowFrame(uint64_t, Time, const uint8_t* pixels, const Palette& dac) override {
    frames.emplace_back(reinterpret_cast<const char*>(pixels), 64000);
    frames.back().append(dac.begin(), dac.end());
  }
  void QueueAudio(const int16_t* s, size_t n) override { samples.insert(samples.end(), s, s + 2 * n); }
};

void CardRegister8(uint8_t reg, uint8_t value) {
  PortOut8(Card + 0x103, reg);
  PortOut8(Card + 0x105, value);
}
void CardRegister16(uint8_t reg, uint16_t value) {
  PortOut8(Card + 0x103, reg);
  PortOut16(Card + 0x104, value);
}
void Poke(uint32_t address, uint8_t value) {
  CardRegister16(0x43, uint16_t(address));
  CardRegister8(0x44, uint8_t(address >> 16));
  PortOut8(Card + 0x107, value);
}
uint8_t Peek(uint32_t address) {
  CardRegister16(0x43, uint16_t(address));
  CardRegister8(0x44, uint8_t(address >> 16));
  return PortIn8(Card + 0x107);
}

// Voice 3 loops 64 bytes of a ramp from card address 1000h.
void PlayARamp() {
  CardRegister8(0x4C, 0);
  CardRegister8(0x4C, 7);
  CardRegister8(0x0E, 0xCD);
  PortOut8(Card, 1);
  for (uint32_t i = 0; i <= 64; ++i) Poke(0x1000 + i, uint8_t(i * 4));
  PortOut8(Card + 0x102, 3);
  CardRegister16(0x09, 0xE000);
  CardRegister16(0x01, 700);
  CardRegister16(0x0A, 0x1000 >> 7);
  CardRegister16(0x0B, 0);
  CardRegister16(0x02, 0x1000 >> 7);
  CardRegister16(0x03, 0);
  CardRegister16(0x04, 0x1040 >> 7);
  CardRegister16(0x05, (0x1040 & 0x7F) << 9);
  CardRegister8(0x00, 8);
}

// Something in every part: heap blocks with a hole, video memory, the DAC
// halfway through a colour, the timer at another rate, keys, the random
// numbers, a vector, and the card playing.
void SetUpABusyMachine(Recorder& host) {
  ResetMachine(12345);
  AttachSoundCard();
  SetHost(&host);
  SetFixedSeed(99);
  Randomize();
  Random(7);
  void* a = GetMem(1000);
  GetMem(5000);
  FreeMem(a, 1000);
  std::memset(VideoMemory + 100, 7, 5000);
  PortOut8(0x3C8, 5);
  for (uint8_t c : {10, 20, 30, 40}) PortOut8(0x3C9, c);
  PortOut8(0x43, 0x36);
  PortOut8(0x40, 0x00);
  PortOut8(0x40, 0x20);
  PushKey(0x1C0D);
  PushKey(0x011B);
  SetVector(0x99, BiosTimerHandler);
  PlayARamp();
  AdvanceTo(FromSeconds(0.05));
}

// What the machine does next: numbers drawn, memory handed out, keys, ports
// read, then a tenth of a second of frames, samples and ticks.
struct Next {
  std::vector<int64_t> values;
  std::vector<std::string> frames;
  std::vector<int16_t> samples;
  bool operator==(const Next&) const = default;
};

Next WhatFollows(Recorder& host) {
  host.frames.clear();
  host.samples.clear();
  Next n;
  for (int i = 0; i < 4; ++i) n.values.push_back(Random(1000));
  n.values.push_back(int64_t(reinterpret_cast<uintptr_t>(GetMem(3000))));
  n.values.push_back(MaxAvail());
  while (auto key = PopKey()) n.values.push_back(*key);
  PortOut8(0x3C9, 50);   // completes the colour begun before
  PortOut8(0x3C7, 5);
  for (int i = 0; i < 6; ++i) n.values.push_back(PortIn8(0x3C9));
  PortOut8(0x43, 0x00);   // latch counter 0
  n.values.push_back(PortIn8(0x40) | PortIn8(0x40) << 8);
  n.values.push_back(GetVector(0x99) == BiosTimerHandler);
  n.values.push_back(Peek(0x1010));
  AdvanceTo(Now() + FromSeconds(0.1));
  FlushAudio();
  for (int64_t v : {int64_t(Now()), int64_t(TimerInterruptCount()), int64_t(RetracesEnded()),
                    int64_t(BiosTimeOfDay()), int64_t(BiosClockCalls()), int64_t(EndOfInterruptCount())})
    n.values.push_back(v);
  n.frames = host.frames;
  n.samples = host.samples;
  return n;
}

TEST(Snapshot, WhatFollowsARestoreIsWhatFollowedTheSnapshot) {
  Recorder host;
  SetUpABusyMachine(host);
  const Snapshot s = TakeSnapshot();
  const Next first = WhatFollows(host);
  ASSERT_FALSE(first.samples.empty());
  ASSERT_FALSE(first.frames.empty());

  // Elsewhere: a machine powered on again, without a card.
  ResetMachine();
  SetHost(&host);
  Random(3);
  RestoreSnapshot(s);
  EXPECT_TRUE(SnapshotBytes(TakeSnapshot()) == SnapshotBytes(s)) << "a restore brings back every part";
  EXPECT_TRUE(first == WhatFollows(host));
  SetHost(nullptr);
  DetachSoundCard();
}

TEST(Snapshot, TheHostAndAStopRequestStayAsTheyAre) {
  Recorder before, after;
  SetUpABusyMachine(before);
  const Snapshot s = TakeSnapshot();
  SetHost(&after);
  RequestStop();
  RestoreSnapshot(s);
  EXPECT_EQ(&CurrentHost(), &after);
  EXPECT_TRUE(StopRequested());
  ResetMachine();
  SetHost(nullptr);
  DetachSoundCard();
}

TEST(Snapshot, TheCardIsFittedOrTakenOutAsItWas) {
  ResetMachine();
  const Snapshot without = TakeSnapshot();
  EXPECT_FALSE(without.cardMemory);
  AttachSoundCard();
  Poke(0x20, 0x5A);
  const Snapshot with = TakeSnapshot();
  RestoreSnapshot(without);
  EXPECT_EQ(Peek(0x20), 0xFF) << "nothing answers at the card's ports";
  RestoreSnapshot(with);
  EXPECT_EQ(Peek(0x20), 0x5A);
  ResetMachine();
  RestoreSnapshot(with);
  EXPECT_EQ(Peek(0x20), 0x5A) << "a power-on took the card off the bus";
  DetachSoundCard();
}

TEST(Snapshot, CardMemoryIsSharedUntilItIsWritten) {
  ResetMachine();
  AttachSoundCard();
  Poke(0x300, 1);
  Poke(0x301, 2);
  const Snapshot a = TakeSnapshot(), b = TakeSnapshot();
  ASSERT_TRUE(a.cardMemory);
  EXPECT_EQ(a.cardMemory, b.cardMemory);
  EXPECT_EQ(a.cardMemory->bytes.size(), 0x302u) << "up to the last byte that is not zero";
  Poke(0x301, 0);
  Poke(0xFFFFF, 9);
  const Snapshot c = TakeSnapshot();
  EXPECT_NE(c.cardMemory, a.cardMemory);
  EXPECT_EQ(c.cardMemory->bytes.size(), 0x100000u);
  RestoreSnapshot(a);
  EXPECT_EQ(Peek(0x301), 2);
  EXPECT_EQ(Peek(0xFFFFF), 0);
  RestoreSnapshot(c);
  EXPECT_EQ(Peek(0x301), 0);
  EXPECT_EQ(Peek(0xFFFFF), 9);
  EXPECT_EQ(TakeSnapshot().cardMemory, c.cardMemory) << "restored memory is that copy";
  DetachSoundCard();
}

size_t SharedBlocks(const Snapshot& a, const Snapshot& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.blocks.size() && i < b.blocks.size(); ++i) n += a.blocks[i] == b.blocks[i];
  return n;
}

// A keyframe beside the one before it holds only the blocks that changed;
// a block it shares is never written again, whoever takes a snapshot into
// the snapshot that holds it.
TEST(Snapshot, TakenBesideAnotherItSharesTheBlocksThatAreTheSame) {
  Recorder host;
  SetUpABusyMachine(host);
  Snapshot a;
  TakeSnapshot(a);
  const std::vector<uint8_t> bytesOfA = SnapshotBytes(a);
  VideoMemory[40000] ^= 0xFF;
  Snapshot b;
  TakeSnapshot(b, &a);
  ASSERT_EQ(b.blocks.size(), a.blocks.size());
  EXPECT_EQ(SharedBlocks(a, b), a.blocks.size() - 1) << "one byte changed, one block";
  const std::vector<uint8_t> bytesOfB = SnapshotBytes(b);

  // Into b again, a changed elsewhere: the blocks b shares with a get blocks of their own.
  std::memset(VideoMemory, 0x55, 1000);
  TakeSnapshot(b);
  EXPECT_TRUE(SnapshotBytes(a) == bytesOfA) << "a's blocks were not written";
  RestoreSnapshot(a);
  EXPECT_NE(VideoMemory[0], 0x55);
  EXPECT_TRUE(SnapshotBytes(TakeSnapshot()) == bytesOfA);
  EXPECT_FALSE(SnapshotBytes(b) == bytesOfB);

  // Blocks of zeros, the free heap's among them, are one block.
  ResetMachine();
  const Snapshot fresh = TakeSnapshot();
  const size_t zeros =
      size_t(std::count(fresh.blocks.begin(), fresh.blocks.end(), fresh.blocks[fresh.blocks.size() / 2]));
  EXPECT_GT(zeros * SnapshotBlockSize, HeapSize / 2) << "the middle of the heap is zero and free";
  const Snapshot* both[] = {&a, &fresh};
  EXPECT_LT(SnapshotsSize(both), SnapshotsSize(std::span(both, 1)) + SnapshotsSize(std::span(both + 1, 1)))
      << "the block of zeros counts once";
  SetHost(nullptr);
  DetachSoundCard();
}

TEST(Snapshot, AnOpenFileIsOpenedAgainWhereItWasRead) {
  const auto dir = std::filesystem::temp_directory_path() / ("snapshot-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "Pros3.Jaf", std::ios::binary) << "abcdefghij";
  std::ofstream(dir / "other.jaf", std::ios::binary) << "xyz";
  ResetMachine();
  SetDosDirectory(dir);
  uint16_t h = 0, other = 0, done = 0;
  char bytes[4] = {};
  ASSERT_EQ(DosOpen("pros3.jaf", h), DosOk);
  ASSERT_EQ(DosRead(h, bytes, 3, done), DosOk);
  const Snapshot s = TakeSnapshot();
  DosClose(h);
  ASSERT_EQ(DosOpen("other.jaf", other), DosOk);
  RestoreSnapshot(s);
  EXPECT_EQ(OpenFileCount(), 1);
  ASSERT_EQ(DosRead(h, bytes, 3, done), DosOk);
  EXPECT_EQ(std::string(bytes, done), "def");
  ResetDos();
  std::filesystem::remove_all(dir);
}

TEST(Snapshot, BytesComeBackAsTheSameSnapshot) {
  Recorder host;
  SetUpABusyMachine(host);
  const Snapshot s = TakeSnapshot();
  const Snapshot back = SnapshotFromBytes(SnapshotBytes(s));
  EXPECT_TRUE(SnapshotBytes(back) == SnapshotBytes(s));
  EXPECT_EQ(back.cardMemory, s.cardMemory) << "equal card memory is shared";
  const Next first = WhatFollows(host);
  RestoreSnapshot(back);
  EXPECT_TRUE(first == WhatFollows(host));
  SetHost(nullptr);
  DetachSoundCard();
}

TEST(Snapshot, BytesThatAreNotAWholeSnapshotOfThisProgramAreRefused) {
  Recorder host;
  SetUpABusyMachine(host);
  const std::vector<uint8_t> good = SnapshotBytes(TakeSnapshot());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto changed = [&](size_t at, uint8_t x) {
    std::vector<uint8_t> b = good;
    b[at] ^= x;
    return b;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"the state's length only", {good.begin(), good.begin() + 4}},
      {"the header only", {good.begin(), good.begin() + 20}},
      {"half", {good.begin(), good.begin() + ptrdiff_t(good.size() / 2)}},
      {"all but the last byte", {good.begin(), good.end() - 1}},
      {"a byte more", [&] {
         std::vector<uint8_t> b = good;
         b.push_back(0);
         return b;
       }()},
      {"another magic number", changed(4, 0x01)},
      {"another version", changed(8, 0x01)},
      {"another layout", changed(12, 0x80)},
      {"a longer state", changed(1, 0x01)},
  };
  for (const Case& c : cases) EXPECT_THROW(SnapshotFromBytes(c.bytes), SnapshotError) << c.what;
  SetHost(nullptr);
  DetachSoundCard();
}

}  // namespace
