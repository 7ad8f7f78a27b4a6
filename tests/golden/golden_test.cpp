// Every frame of the show, as a capture writes it, against the CRC-32 of its
// 320x200 RGB bytes in a table (the page's frameCrc): seed-1.txt holds every
// frame of a --seed 1 run, seed-3.txt the frames of a --seed 3 run that the
// random numbers make different (the particles, the thicket, the landscape);
// every other frame of that run is seed 1's. The first frame that differs
// fails the test, named by its retrace, and is written as a PNG here in the
// build for a look. Beside them, seed-1-sound.txt holds the CRC-32 of each
// second of the --seed 1 run's sound, the bytes of its WAV's data (44,100
// stereo 16-bit frames a second, the last second as long as it is); the
// first second that differs fails the test, named.
//
// After a change to the show that is meant, the tables are written anew
// with DAYBREAK_GOLDEN_WRITE=1 set for this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/intro.h"
#include "host/controller/session.h"
#include "host/picture/crc32.h"
#include "host/picture/frame.h"
#include "host/png/png_file.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "tests/support/files.h"

namespace {

using Crcs = std::map<uint64_t, uint32_t>;   // by retrace, or by second of sound

// The CRC of each frame of a run and of each second of its sound, and the
// first frame that is not the table's, kept as RGB.
class Checker final : public machine::Host {
 public:
  explicit Checker(const Crcs* want, const Crcs* otherwise = nullptr) : want_(want), otherwise_(otherwise) {}

  void QueueAudio(const int16_t* samples, size_t frames) override {
    while (frames > 0) {
      const size_t n = std::min(frames, size_t(machine::AudioRate) - inSecond_);
      soundCrc_ = host::Crc32(reinterpret_cast<const uint8_t*>(samples), n * 4, soundCrc_);
      inSecond_ += n;
      samples += 2 * n;
      frames -= n;
      if (inSecond_ == size_t(machine::AudioRate)) EndSecond();
    }
  }
  // After the run: the last second, as long as it is.
  void Finish() {
    if (inSecond_ > 0) EndSecond();
  }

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
  Crcs seconds;   // of sound
  std::optional<uint64_t> firstWrong;
  std::vector<uint8_t> wrongRgb;

 private:
  void EndSecond() {
    seconds[seconds.size()] = soundCrc_;
    soundCrc_ = 0;
    inSecond_ = 0;
  }

  const Crcs* want_;
  const Crcs* otherwise_;
  std::vector<uint8_t> rgb_ = std::vector<uint8_t>(host::FramePixels * 3);
  uint32_t soundCrc_ = 0;
  size_t inSecond_ = 0;   // frames of sound in the second going on
};

void RunShow(uint32_t seed, Checker& checker) {
  host::Session session;
  session.seed = seed;
  machine::PowerOn(session.Machine(), &checker);
  EXPECT_EQ(IntroMain(), 0);
  machine::FlushAudio();
  checker.Finish();
  machine::SetHost(nullptr);
}

std::string TablePath(uint32_t seed) { return std::string(GOLDEN_DIR) + "/seed-" + std::to_string(seed) + ".txt"; }
std::string SoundTablePath() { return std::string(GOLDEN_DIR) + "/seed-1-sound.txt"; }

// "retrace crc" or "second crc" a line, the CRC in 8 hex digits.
Crcs ReadTable(const std::string& path) {
  Crcs crcs;
  std::istringstream in(testsupport::ReadText(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    uint64_t retrace = 0;
    std::string hex;
    if (s >> retrace >> hex) crcs[retrace] = uint32_t(std::stoul(hex, nullptr, 16));
  }
  return crcs;
}

Crcs ReadTable(uint32_t seed) { return ReadTable(TablePath(seed)); }

void WriteTable(const std::string& path, const Crcs& crcs) {
  std::ofstream out(path);
  for (const auto& [retrace, crc] : crcs) {
    char line[32];
    std::snprintf(line, sizeof line, "%06llu %08x\n", static_cast<unsigned long long>(retrace), crc);
    out << line;
  }
}

bool Writing() { return std::getenv("DAYBREAK_GOLDEN_WRITE") != nullptr; }

// What is wrong with a run's sound against the table: its first second that
// differs, or a length that differs; "" when it is the table's.
std::string SoundFault(const Crcs& table, const Crcs& got) {
  for (const auto& [second, crc] : got) {
    const auto want = table.find(second);
    if (want == table.end()) return "the sound goes on past the table's " + std::to_string(table.size()) + " seconds";
    if (want->second == crc) continue;
    char line[96];
    std::snprintf(line, sizeof line, "second %llu of the sound is not the table's (crc %08x, table %08x)",
                  static_cast<unsigned long long>(second), crc, want->second);
    return line;
  }
  if (got.size() < table.size())
    return "the sound ends after " + std::to_string(got.size()) + " of the table's " + std::to_string(table.size()) +
           " seconds";
  return "";
}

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

TEST(GoldenFrames, EveryFrameAndEverySecondOfTheSoundOfSeedOneIsTheTables) {
  if (Writing()) {
    Checker run(nullptr);
    RunShow(1, run);
    WriteTable(TablePath(1), run.got);
    WriteTable(SoundTablePath(), run.seconds);
    GTEST_SKIP() << "wrote " << TablePath(1) << " and " << SoundTablePath();
  }
  const Crcs table = ReadTable(1), sound = ReadTable(SoundTablePath());
  ASSERT_EQ(table.size(), 5315u) << TablePath(1);
  ASSERT_EQ(sound.size(), 76u) << SoundTablePath() << ": 75.9 s of sound";
  Checker run(&table);
  RunShow(1, run);
  ExpectAsTable(1, run, table.size());
  EXPECT_EQ(SoundFault(sound, run.seconds), "");
}

// A change to the card or the player that keeps every frame still fails:
// the second it changes is named.
TEST(GoldenFrames, ASecondOfSoundThatIsNotTheTablesFailsByName) {
  if (Writing()) GTEST_SKIP() << "the tables are being written";
  const Crcs sound = ReadTable(SoundTablePath());
  Checker run(nullptr);
  RunShow(1, run);
  ASSERT_EQ(SoundFault(sound, run.seconds), "");
  Crcs changed = sound;
  changed[30] ^= 1;
  EXPECT_EQ(SoundFault(changed, run.seconds).substr(0, 44), "second 30 of the sound is not the table's (c");
  Crcs shorter = sound;
  shorter.erase(std::prev(shorter.end()));
  EXPECT_EQ(SoundFault(shorter, run.seconds), "the sound goes on past the table's 75 seconds");
}

TEST(GoldenFrames, TheRandomScenesOfSeedThreeAreTheTables) {
  const Crcs one = ReadTable(1);
  if (Writing()) {
    Checker run(nullptr);
    RunShow(3, run);
    Crcs differing;
    for (const auto& [retrace, crc] : run.got)
      if (one.count(retrace) == 0 || one.at(retrace) != crc) differing[retrace] = crc;
    WriteTable(TablePath(3), differing);
    GTEST_SKIP() << "wrote " << TablePath(3);
  }
  const Crcs three = ReadTable(3);
  ASSERT_GT(three.size(), 1000u) << "the particles, the thicket and the landscape differ by seed";
  Checker run(&three, &one);
  RunShow(3, run);
  ExpectAsTable(3, run, one.size());
}

}  // namespace
