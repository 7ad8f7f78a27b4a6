// Every frame of the show, as a capture writes it, against the CRC-32 of its
// 320x200 RGB bytes in a table (the page's frameCrc): seed-1.txt holds every
// frame of a --seed 1 run, seed-3.txt the frames of a --seed 3 run that the
// random numbers make different (the particles, the thicket, the landscape);
// every other frame of that run is seed 1's. The first frame that differs
// fails the test, named by its retrace, and is written as a PNG here in the
// build for a look.
//
// After a change to the show that is meant, the tables are written anew
// with DAYBREAK_GOLDEN_WRITE=1 set for this test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/intro.h"
#include "host/controller/show_survey.h"
#include "host/picture/crc32.h"
#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "machine/clock.h"
#include "tests/support/files.h"

namespace {

using Crcs = std::map<uint64_t, uint32_t>;   // by retrace

// The CRC of each frame of a run, and the first frame that is not the
// table's, kept as RGB.
class Checker final : public machine::Host {
 public:
  explicit Checker(const Crcs* want, const Crcs* otherwise = nullptr) : want_(want), otherwise_(otherwise) {}

  void ShowFrame(uint64_t retrace, machine::Time, const uint8_t* pixels, const machine::Palette& dac) override {
    host::FrameToRgb24(pixels, dac, rgb_.data());
    const uint32_t crc = host::Crc32(rgb_.data(), rgb_.size());
    got[retrace] = crc;
    if (!want_ || firstWrong) return;
    const auto expected = Expected(retrace);
    if (!expected || *expected != crc) {
      firstWrong = retrace;
      wrongRgb = rgb_;
    }
  }
  bool Console(std::string_view) override { return true; }

  std::optional<uint32_t> Expected(uint64_t retrace) const {
    if (const auto i = want_->find(retrace); i != want_->end()) return i->second;
    if (otherwise_)
      if (const auto i = otherwise_->find(retrace); i != otherwise_->end()) return i->second;
    return std::nullopt;
  }

  Crcs got;
  std::optional<uint64_t> firstWrong;
  std::vector<uint8_t> wrongRgb;

 private:
  const Crcs* want_;
  const Crcs* otherwise_;
  std::vector<uint8_t> rgb_ = std::vector<uint8_t>(host::FramePixels * 3);
};

void RunShow(uint32_t seed, Checker& checker) {
  host::Session session;
  session.seed = seed;
  host::PowerOnShow(session, &checker, nullptr);
  EXPECT_EQ(IntroMain(), 0);
  machine::SetHost(nullptr);
}

std::string TablePath(uint32_t seed) { return std::string(GOLDEN_DIR) + "/seed-" + std::to_string(seed) + ".txt"; }

// "retrace crc" a line, the CRC in 8 hex digits.
Crcs ReadTable(uint32_t seed) {
  Crcs crcs;
  std::istringstream in(testsupport::ReadText(TablePath(seed)));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    uint64_t retrace = 0;
    std::string hex;
    if (s >> retrace >> hex) crcs[retrace] = uint32_t(std::stoul(hex, nullptr, 16));
  }
  return crcs;
}

void WriteTable(uint32_t seed, const Crcs& crcs) {
  std::ofstream out(TablePath(seed));
  for (const auto& [retrace, crc] : crcs) {
    char line[32];
    std::snprintf(line, sizeof line, "%06llu %08x\n", static_cast<unsigned long long>(retrace), crc);
    out << line;
  }
}

bool Writing() { return std::getenv("DAYBREAK_GOLDEN_WRITE") != nullptr; }

// Fails naming the first frame that is not the table's, with its picture.
void ExpectAsTable(uint32_t seed, const Checker& run, size_t frames) {
  EXPECT_EQ(run.got.size(), frames) << "frames of the seed " << seed << " run";
  if (!run.firstWrong) return;
  const std::string png = std::string(ACTUAL_DIR) + "/seed-" + std::to_string(seed) + "-" +
                          host::FrameFileName(*run.firstWrong);
  host::WritePngRgb(png, host::FrameWidth, host::FrameHeight, run.wrongRgb.data());
  const auto expected = run.Expected(*run.firstWrong);
  char want[16] = "none";
  if (expected) std::snprintf(want, sizeof want, "%08x", *expected);
  ADD_FAILURE() << "seed " << seed << ": frame " << *run.firstWrong << " is not the table's (crc "
                << std::hex << run.got.at(*run.firstWrong) << std::dec << ", table " << want
                << "); the frame as drawn is " << png;
}

TEST(GoldenFrames, EveryFrameOfSeedOneIsTheTables) {
  if (Writing()) {
    Checker run(nullptr);
    RunShow(1, run);
    WriteTable(1, run.got);
    GTEST_SKIP() << "wrote " << TablePath(1);
  }
  const Crcs table = ReadTable(1);
  ASSERT_EQ(table.size(), 5315u) << TablePath(1);
  Checker run(&table);
  RunShow(1, run);
  ExpectAsTable(1, run, table.size());
}

TEST(GoldenFrames, TheRandomScenesOfSeedThreeAreTheTables) {
  const Crcs one = ReadTable(1);
  if (Writing()) {
    Checker run(nullptr);
    RunShow(3, run);
    Crcs differing;
    for (const auto& [retrace, crc] : run.got)
      if (one.count(retrace) == 0 || one.at(retrace) != crc) differing[retrace] = crc;
    WriteTable(3, differing);
    GTEST_SKIP() << "wrote " << TablePath(3);
  }
  const Crcs three = ReadTable(3);
  ASSERT_GT(three.size(), 1000u) << "the particles, the thicket and the landscape differ by seed";
  Checker run(&three, &one);
  RunShow(3, run);
  ExpectAsTable(3, run, one.size());
}

}  // namespace
