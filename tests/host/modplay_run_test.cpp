// Runs modplay as a user would, on small modules built here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/music/module_builder.h"
#include "tests/support/program.h"

namespace fs = std::filesystem;
using musictest::Note;

namespace {

class Modplay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testsupport::ScratchPath("modplay-test");
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }

  testsupport::ProgramRun Run(const std::string& args) {
    return testsupport::RunProgram(std::string(MODPLAY_EXE) + " " + args);
  }

  // Four rows: a looping note on channel 0, then a break back to row 0.
  static musictest::TestModule FourRows() {
    musictest::TestModule m;
    m.samples[0] = musictest::MakeSample(16, 0, 16);
    m.Cell(0, 0, 0, Note(13), 1);
    m.Effect(0, 3, 1, 0xD, 0x00);
    return m;
  }

  fs::path dir;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream s(text);
  std::string line;
  while (std::getline(s, line)) lines.push_back(line);
  return lines;
}

}  // namespace

TEST_F(Modplay, RowsAreDumpedWithTheirTick) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const testsupport::ProgramRun r = Run("--rows --seconds 0.5 --wav " + (dir / "o.wav").string() + " " + file);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "1 0 0");
  EXPECT_EQ(lines[1], "7 0 1");
  EXPECT_EQ(lines[2], "13 0 2");
  EXPECT_EQ(lines[3], "19 0 3");
}

TEST_F(Modplay, TicksShowWhatThePlayerToldTheCard) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const testsupport::ProgramRun r = Run("--ticks --seconds 0.1 --wav " + (dir / "o.wav").string() + " " + file);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 2u);
  // C-2 (period 428) at full volume on channel 0, pan 3, from the sample's
  // data plus the two bytes skipped: slot 0 took 16..17, slot 1's data is at 20.
  EXPECT_EQ(lines[0], "1 0 0 194 53700 3 22 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(lines[1].substr(0, 6), "2 0 0 ");
}

TEST_F(Modplay, WavWithoutSecondsEndsWhereTheSongStartsOver) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const auto wav = dir / "song.wav";
  const testsupport::ProgramRun r = Run("--wav " + wav.string() + " " + file);
  ASSERT_EQ(r.code, 0) << r.err;
  // 4 rows of 6 ticks at 50 Hz: 0.48 s.
  const auto frames = (fs::file_size(wav) - 44) / 4;
  EXPECT_NEAR(double(frames) / 44100, 0.48, 0.021);
}

TEST_F(Modplay, RefusesWhatIsNotAModuleInOneLine) {
  musictest::TestModule eight = FourRows();
  eight.signature = "8CHN";
  eight.channels = 8;
  struct Case {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string why;
  };
  const Case cases[] = {
      {"short.mod", std::vector<uint8_t>(100, 0), "too short"},
      {"big.mod", std::vector<uint8_t>(70000, 0), "larger than 65535"},
      {"eight.mod", eight.Bytes(), "more than 4 channels"},
  };
  for (const auto& c : cases) {
    const std::string file = Write(c.name, c.bytes);
    const testsupport::ProgramRun r = Run("--wav " + (dir / "o.wav").string() + " " + file);
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  const testsupport::ProgramRun missing = Run("--wav " + (dir / "o.wav").string() + " " + (dir / "none.mod").string());
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("cannot be opened"), std::string::npos) << missing.err;
}
