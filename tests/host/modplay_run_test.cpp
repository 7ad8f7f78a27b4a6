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

  // Each command line ends with this exit code and exactly this one line on
  // standard error.
  struct Refusal {
    std::string args, line;
  };
  void ExpectRefusals(int code, const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      const testsupport::ProgramRun r = Run(c.args);
      EXPECT_EQ(r.code, code) << c.args;
      EXPECT_EQ(r.err, c.line + "\n") << c.args;
    }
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

// The bar counts orders from 1, as the song length does: the last order of
// two is "2/2".
TEST_F(Modplay, StatusCountsOrdersFromOne) {
  musictest::TestModule m = FourRows();
  m.songLength = 2;
  m.orders[1] = 0;
  m.Effect(0, 3, 1, 0xD, 0x00);
  const std::string file = Write("two.mod", m.Bytes());
  const testsupport::ProgramRun r =
      testsupport::RunOnTerminal(std::string(MODPLAY_EXE) + " --wav " + (dir / "o.wav").string() + " " + file);
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("order   1/2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("order   2/2"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("order   0/"), std::string::npos) << r.out;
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

// Prose, as a user might give by mistake: it would play minutes of silence.
std::vector<uint8_t> TextFile() {
  std::string text;
  while (text.size() < 3000) text += "A module is a song with its own instruments, in one file. ";
  return {text.begin(), text.end()};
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
      {"short.mod", std::vector<uint8_t>(100, 0), "is too short to hold a module header"},
      {"eight.mod", eight.Bytes(), "does not look like a 4-channel module"},
      {"notes.txt", TextFile(), "does not look like a 4-channel module"},
      {"big.mod", {}, "is larger than 65535 bytes, the most a module can have"},
  };
  for (const auto& c : cases) {
    const std::string file = Write(c.name, c.bytes);
    // 2 GB without a byte on disk: refused before anything is read.
    if (c.name == "big.mod") fs::resize_file(file, uintmax_t(2) << 30);
    const testsupport::ProgramRun r = Run("--wav " + (dir / "o.wav").string() + " " + file);
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, "modplay: " + file + " " + c.why + "\n");
  }
  const testsupport::ProgramRun missing = Run("--wav " + (dir / "o.wav").string() + " " + (dir / "none.mod").string());
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "modplay: " + (dir / "none.mod").string() + " cannot be opened\n");
  EXPECT_FALSE(fs::exists(dir / "o.wav")) << "nothing is written for a refused file";
}

TEST_F(Modplay, ForcePlaysWhatTheLoaderTakes) {
  const std::string text = Write("notes.txt", TextFile());
  const auto wav = dir / "text.wav";
  const testsupport::ProgramRun r = Run("--force --seconds 0.5 --wav " + wav.string() + " " + text);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fs::file_size(wav), 44u + 22050 * 4);
  musictest::TestModule eight = FourRows();
  eight.signature = "8CHN";
  eight.channels = 8;
  const std::string file = Write("eight.mod", eight.Bytes());
  const testsupport::ProgramRun refused = Run("--force --wav " + wav.string() + " " + file);
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "modplay: " + file + " has more than 4 channels\n");
}

TEST_F(Modplay, UsageErrorsExitWith64AndOneLine) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  ExpectRefusals(64, {
      {"", "modplay: FILE is required"},
      {"--no-such-option " + file, "modplay: unknown option --no-such-option"},
      {file + " " + file, "modplay: unexpected argument " + file},
      {"--seconds abc " + file, "modplay: --seconds: \"abc\" is not a number of seconds"},
      {"--seconds -1 " + file, "modplay: --seconds: \"-1\" must be 0 or more"},
      {"--seconds 1e19 " + file,
       "modplay: --seconds: \"1e19\" is more than the clock can hold (at most 1000000000 seconds)"},
      {"--seconds inf " + file,
       "modplay: --seconds: \"inf\" is more than the clock can hold (at most 1000000000 seconds)"},
      {"--rows --ticks " + file, "modplay: --rows excludes --ticks"},
  });
}

// Into a pipe the header cannot be brought up to date: it is written once,
// with the largest length, and a reader takes the data to its end.
TEST_F(Modplay, WavIntoAPipeHasOneHeader) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const std::string command = std::string(MODPLAY_EXE) + " --seconds 1.5 --wav /dev/stdout " + file;
  const testsupport::ProgramRun raw = testsupport::RunProgram(command);
  ASSERT_EQ(raw.code, 0) << raw.err;
  EXPECT_EQ(raw.out.size(), 44u + 66150 * 4);
  EXPECT_EQ(raw.out.find("RIFF"), 0u);
  EXPECT_EQ(raw.out.find("RIFF", 4), std::string::npos);
  EXPECT_EQ(raw.out.find("WAVEfmt ", 4), 8u);
  const testsupport::ProgramRun sox = testsupport::RunProgram("(" + command + " | sox -t wav - -n stat 2>&1)");
  EXPECT_NE(sox.out.find("Length (seconds):      1.500000"), std::string::npos) << sox.out;
}

TEST_F(Modplay, FailedWritesEndTheRunWithOneLine) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const std::string wav = (dir / "o.wav").string();
  ExpectRefusals(1, {
      {"--rows --seconds 10 --wav " + wav + " " + file + " >/dev/full",
       "modplay: cannot write to standard output: No space left on device"},
      {"--ticks --seconds 10 --wav " + wav + " " + file + " >/dev/full",
       "modplay: cannot write to standard output: No space left on device"},
      {"--seconds 1 --wav /dev/full " + file, "modplay: cannot write /dev/full: No space left on device"},
  });
}
