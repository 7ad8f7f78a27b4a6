#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "tests/support/scratch.h"

using namespace machine;
namespace fs = std::filesystem;

namespace {

class Dos : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine();
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "Pros3.Jaf", std::ios::binary) << "0123456789";
    std::ofstream(dir / "sub" / "inner.jaf") << "x";
    SetDosDirectory(dir);
  }
  void TearDown() override { ResetDos(); }
  const testsupport::ScratchDir dir;
};

}  // namespace

TEST_F(Dos, OpensNamesWithoutRegardToCase) {
  for (const char* name : {"Pros3.Jaf", "PROS3.JAF", "pros3.jaf"}) {
    uint16_t h = 0;
    ASSERT_EQ(DosOpen(name, h), DosOk) << name;
    EXPECT_EQ(DosClose(h), DosOk);
  }
}

TEST_F(Dos, ReportsDosErrorNumbers) {
  uint16_t h = 0;
  EXPECT_EQ(DosOpen("4.Jaf", h), DosFileNotFound);
  EXPECT_EQ(DosOpen("sub", h), DosFileNotFound);           // a folder is not a file
  EXPECT_EQ(DosOpen("sub/inner.jaf", h), DosPathNotFound);  // only names of the current directory
  EXPECT_EQ(DosOpen("..\\Pros3.Jaf", h), DosPathNotFound);
  EXPECT_EQ(DosOpen("C:Pros3.Jaf", h), DosPathNotFound);
  EXPECT_EQ(DosOpen("", h), DosPathNotFound);
  EXPECT_EQ(DosClose(77), DosInvalidHandle);
  uint16_t done = 1;
  uint8_t b;
  EXPECT_EQ(DosRead(77, &b, 1, done), DosInvalidHandle);
  EXPECT_EQ(done, 0);
}

TEST_F(Dos, SeekAndReadCountWhatArrived) {
  uint16_t h = 0;
  ASSERT_EQ(DosOpen("pros3.jaf", h), DosOk);
  uint8_t buf[8] = {};
  uint16_t done = 0;
  ASSERT_EQ(DosSeek(h, 6), DosOk);
  ASSERT_EQ(DosRead(h, buf, 8, done), DosOk);
  EXPECT_EQ(done, 4);   // a short read is not an error for DOS itself
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "6789");
  ASSERT_EQ(DosSeek(h, 100), DosOk);
  ASSERT_EQ(DosRead(h, buf, 2, done), DosOk);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(DosClose(h), DosOk);
  EXPECT_EQ(OpenFileCount(), 0);
}

TEST_F(Dos, TooManyOpenFiles) {
  uint16_t h = 0;
  std::set<uint16_t> handles;
  while (DosOpen("Pros3.Jaf", h) == DosOk) handles.insert(h);
  EXPECT_EQ(handles.size(), 15u);
  EXPECT_EQ(DosOpen("Pros3.Jaf", h), DosTooManyOpenFiles);
}

TEST_F(Dos, FlushKeyboardEmptiesTheBuffer) {
  for (int i = 0; i < 20; ++i) PushKey(uint16_t(0x1E00 + i));
  EXPECT_EQ(PendingKeys(), KeyBufferSize);   // a full buffer drops further keys
  EXPECT_EQ(DosFlushKeyboard(0x06), std::nullopt);
  EXPECT_EQ(PendingKeys(), 0);
}

TEST_F(Dos, VectorServicesReadAndWriteTheTable) {
  static int called = 0;
  InterruptHandler h = [] { ++called; };
  DosSetVector(0x99, h);
  EXPECT_EQ(DosGetVector(0x99), h);
  Intr(0x99);
  EXPECT_EQ(called, 1);
}

TEST(Random, RangeAndSeed) {
  SetFixedSeed(1234);
  Randomize();
  EXPECT_EQ(RandSeed, 1234u);
  std::vector<uint16_t> first;
  for (int i = 0; i < 50; ++i) first.push_back(Random(319));
  Randomize();
  std::vector<uint16_t> again;
  for (int i = 0; i < 50; ++i) again.push_back(Random(319));
  EXPECT_EQ(first, again);
  EXPECT_EQ(Random(0), 0);
  int counts[5] = {};
  for (int i = 0; i < 50000; ++i) {
    const uint16_t r = Random(5);
    ASSERT_LT(r, 5);
    ++counts[r];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
  SetFixedSeed(std::nullopt);
}

TEST(Reset, ForgetsWhatTheLastRunLeft) {
  ResetMachine();
  SetDosDirectory("/tmp");
  SetFixedSeed(5);
  Randomize();
  auto* block = static_cast<uint8_t*>(GetMem(100));
  std::memset(block, 0xAB, 100);
  RequestStop();
  ResetMachine();
  EXPECT_EQ(DosDirectory(), ".");
  EXPECT_EQ(RandSeed, 0u);
  EXPECT_FALSE(StopRequested());
  auto* again = static_cast<uint8_t*>(GetMem(100));
  ASSERT_EQ(again, block);
  EXPECT_EQ(again[0], 0) << "heap memory is cleared";
}
