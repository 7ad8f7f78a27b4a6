// Runs modplay as a user would, on small modules built here.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/music/module_builder.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"
#include "tests/support/wav.h"

namespace fs = std::filesystem;
using musictest::Note;
using testsupport::CommandLine;
using testsupport::Result;
using testsupport::Stream;

namespace {

class Modplay : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }

  static Result Run(std::vector<std::string> args, const Stream& out = {}) {
    args.insert(args.begin(), MODPLAY_EXE);
    return testsupport::RunProgram({.argv = args, .out = out});
  }

  // Each command line ends with this exit code and exactly this one line on
  // standard error.
  struct Refusal {
    std::vector<std::string> args;
    std::string line;
    Stream out = {};
  };
  void ExpectRefusals(int code, const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
      const Result r = Run(c.args, c.out);
      EXPECT_EQ(r.code, code) << CommandLine(c.args);
      EXPECT_EQ(r.err, c.line + "\n") << CommandLine(c.args);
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

  const testsupport::ScratchDir dir;
};

std::string AsText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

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
  const Result r = Run({"--rows", "--seconds", "0.5", "--wav", (dir / "o.wav").string(), file});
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
  const Result r = Run({"--ticks", "--seconds", "0.1", "--wav", (dir / "o.wav").string(), file});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  ASSERT_GE(lines.size(), 2u);
  // C-2 (period 428) at full volume on channel 0, pan 3, from the sample's
  // data plus the two bytes skipped: slot 0 took 16..17, slot 1's data is at 20.
  EXPECT_EQ(lines[0], "1 0 0 194 53700 3 22 0 0 0 0 0 0 0 0 0 0 0 0");
  EXPECT_EQ(lines[1].substr(0, 6), "2 0 0 ");
}

// The bar counts orders from 0, as --rows and --info do, out of how many
// there are: the last order of two is "1/2".
TEST_F(Modplay, StatusCountsOrdersFromZero) {
  musictest::TestModule m = FourRows();
  m.songLength = 2;
  m.orders[1] = 0;
  m.Effect(0, 3, 1, 0xD, 0x00);
  const std::string file = Write("two.mod", m.Bytes());
  const Result r =
      testsupport::RunProgram({.argv = {MODPLAY_EXE, "--wav", (dir / "o.wav").string(), file}, .terminal = true});
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("order   0/2"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("order   1/2"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("order   2/"), std::string::npos) << r.out;
}

// Every status line fits the terminal, one column to spare, also after the
// terminal narrows while the song plays (SIGWINCH); a narrow one drops the
// bar before any of the text.
TEST_F(Modplay, StatusFitsTheTerminalsWidth) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const std::string script = "stty cols 70; \"$0\" --seconds 1.5 \"$1\" & sleep 0.7; stty cols 30; wait";
  const Result r = testsupport::RunProgram({.argv = {"sh", "-c", script, MODPLAY_EXE, file},
                                            .env = {{"SDL_AUDIODRIVER", "dummy"}},
                                            .terminal = true});
  EXPECT_EQ(r.code, 0) << r.out;
  size_t wide = 0, narrow = 0;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line, '\r');) {
    line = line.substr(0, line.find("\x1b[K"));
    if (line.find(" / ") == std::string::npos) continue;   // not a status line
    if (line.size() <= 29) {
      ++narrow;
      EXPECT_EQ(line.find('['), std::string::npos) << "no room for a bar: " << line;
    } else {
      ++wide;
      EXPECT_LE(line.size(), 69u) << line;
      EXPECT_EQ(narrow, 0u) << "wider than the terminal once it narrowed: " << line;
    }
  }
  EXPECT_GT(wide, 0u) << r.out;
  EXPECT_GT(narrow, 0u) << "the line did not follow the terminal: " << r.out;
}

TEST_F(Modplay, WavWithoutSecondsEndsWhereTheSongStartsOver) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const auto wav = dir / "song.wav";
  const Result r = Run({"--wav", wav.string(), file});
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
      {"eight.mod", eight.Bytes(), "does not look like a 4-channel module; --force plays it all the same"},
      {"notes.txt", TextFile(), "does not look like a 4-channel module; --force plays it all the same"},
      {"big.mod", {}, "is larger than 65535 bytes, the most a module can have"},
  };
  for (const auto& c : cases) {
    const std::string file = Write(c.name, c.bytes);
    // 2 GB without a byte on disk: refused before anything is read.
    if (c.name == "big.mod") fs::resize_file(file, uintmax_t(2) << 30);
    const Result r = Run({"--wav", (dir / "o.wav").string(), file});
    EXPECT_EQ(r.code, 1) << c.name;
    EXPECT_EQ(r.err, "modplay: " + file + " " + c.why + "\n");
  }
  const Result missing = Run({"--wav", (dir / "o.wav").string(), (dir / "none.mod").string()});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.err, "modplay: " + (dir / "none.mod").string() + " cannot be opened: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir / "o.wav")) << "nothing is written for a refused file";
}

TEST_F(Modplay, ForcePlaysWhatTheLoaderTakes) {
  const std::string text = Write("notes.txt", TextFile());
  const auto wav = dir / "text.wav";
  const Result r = Run({"--force", "--seconds", "0.5", "--wav", wav.string(), text});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(fs::file_size(wav), 44u + 22050 * 4);
  musictest::TestModule eight = FourRows();
  eight.signature = "8CHN";
  eight.channels = 8;
  const std::string file = Write("eight.mod", eight.Bytes());
  const Result refused = Run({"--force", "--overwrite", "--wav", wav.string(), file});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "modplay: " + file + " has more than 4 channels\n");
  EXPECT_EQ(fs::file_size(wav), 44u + 22050 * 4) << "a module refused replaces no WAV";
}

TEST_F(Modplay, UsageErrorsExitWith64AndOneLine) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  ExpectRefusals(64, {
      {{"--no-such-option", file}, "modplay: unknown option --no-such-option"},
      {{file, file}, "modplay: unexpected argument " + file},
      {{"--seconds", "abc", file}, "modplay: --seconds: \"abc\" is not a number of seconds"},
      {{"--seconds", "-1", file}, "modplay: --seconds: \"-1\" must be 0 or more"},
      {{"--seconds", "1e19", file},
       "modplay: --seconds: \"1e19\" is more than the clock can hold (at most 1000000000 seconds)"},
      {{"--seconds", "inf", file},
       "modplay: --seconds: \"inf\" is more than the clock can hold (at most 1000000000 seconds)"},
      {{"--rows", "--ticks", file}, "modplay: --rows excludes --ticks"},
      {{"--stems", (dir / "s").string(), file}, "modplay: --stems writes beside a WAV; give --wav OUT with it"},
      {{"--fade", "2", file}, "modplay: --fade needs an end to fade towards; give --seconds, --loops or --wav with it"},
      {{"--loops", "0", file}, "modplay: --loops: \"0\" is not a whole number from 1 to 100000"},
      {{"--loops", "two", file}, "modplay: --loops: \"two\" is not a whole number from 1 to 100000"},
      {{"--loops", "2", "--seconds", "3", file}, "modplay: --seconds excludes --loops"},
      {{"--fade", "-1", "--wav", "o.wav", file}, "modplay: --fade: \"-1\" must be 0 or more"},
      {{"--mute", "0", file}, "modplay: --mute: \"0\" is not a list of channels 1 to 4, each once, such as 2,4"},
      {{"--info", "--mute", "2", file}, "modplay: --mute excludes --info"},
      {{"--wav", (dir / "v.wav").string(), "--stems", (dir / "s").string(), "--info", file},
       "modplay: --wav excludes --info"},
      {{"--wav", (dir / "s" / "voice-2.wav").string(), "--stems", (dir / "s").string(), file},
       "modplay: --wav and --stems name the same file"},
  });
  EXPECT_FALSE(fs::exists(dir / "s")) << "a refused run makes no folder";
}

// Into a pipe the header cannot be brought up to date: it is written once,
// with the largest length, and a reader takes the data to its end. "-" is
// standard output, as /dev/stdout is, and no file of that name.
TEST_F(Modplay, WavIntoAPipeHasOneHeader) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  for (const char* out : {"/dev/stdout", "-"}) {
    const Result raw = testsupport::RunProgram({.argv = {MODPLAY_EXE, "--seconds", "1.5", "--wav", out, file}, .dir = dir});
    ASSERT_EQ(raw.code, 0) << out << ": " << raw.err;
    EXPECT_EQ(raw.out.size(), 44u + 66150 * 4) << out;
    EXPECT_EQ(raw.out.find("RIFF"), 0u) << out;
    EXPECT_EQ(raw.out.find("RIFF", 4), std::string::npos) << out;
    EXPECT_EQ(raw.out.find("WAVEfmt ", 4), 8u) << out;
    // The same bytes through a pipe into sox, which says what it read on standard error.
    const Result sox =
        testsupport::RunProgram({.argv = {"sox", "-t", "wav", "-", "-n", "stat"}, .in = Stream::Text(raw.out)});
    EXPECT_NE(sox.err.find("Length (seconds):      1.500000"), std::string::npos) << out << ": " << sox.err;
  }
  EXPECT_FALSE(fs::exists(dir / "-"));
}

// Without a sound device the rows still come, on the wall clock and the
// same as off it, after one line that says so; playing alone says how to
// get sound or a file instead.
TEST_F(Modplay, WithoutASoundDevice) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const std::map<std::string, std::optional<std::string>> none = {{"SDL_AUDIODRIVER", "no-such-driver"}};
  const Result offClock = Run({"--rows", "--seconds", "1", "--wav", "/dev/null", file});
  const auto start = std::chrono::steady_clock::now();
  const Result rows = testsupport::RunProgram({.argv = {MODPLAY_EXE, "--rows", "--seconds", "1", file}, .env = none});
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(rows.code, 0) << rows.err;
  EXPECT_EQ(rows.out, offClock.out);
  EXPECT_GE(took, 0.9) << "the rows did not keep to the clock";
  EXPECT_EQ(rows.err.rfind("modplay: no sound device (", 0), 0u) << rows.err;
  EXPECT_NE(rows.err.find("); the rows run on the clock, silently\n"), std::string::npos) << rows.err;
  EXPECT_EQ(std::count(rows.err.begin(), rows.err.end(), '\n'), 1) << rows.err;

  const Result play = testsupport::RunProgram({.argv = {MODPLAY_EXE, "--seconds", "1", file}, .env = none});
  EXPECT_EQ(play.code, 1);
  EXPECT_NE(play.err.find("); SDL_AUDIODRIVER names a sound system (pulseaudio, alsa), --wav OUT writes the song to a "
                          "file\n"),
            std::string::npos)
      << play.err;
  EXPECT_EQ(std::count(play.err.begin(), play.err.end(), '\n'), 1) << play.err;
}

TEST_F(Modplay, FailedWritesEndTheRunWithOneLine) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  ExpectRefusals(1, {
      {{"--rows", "--seconds", "10", "--wav", (dir / "rows.wav").string(), file},
       "modplay: cannot write to standard output: No space left on device", Stream::File("/dev/full")},
      {{"--ticks", "--seconds", "10", "--wav", (dir / "ticks.wav").string(), file},
       "modplay: cannot write to standard output: No space left on device", Stream::File("/dev/full")},
      {{"--seconds", "1", "--wav", "/dev/full", file}, "modplay: cannot write /dev/full: No space left on device"},
  });
}

// --info on the generated song, against libopenmpt's reading of it.
TEST_F(Modplay, InfoOnTheGeneratedSong) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(SONG_FILE);
  ASSERT_FALSE(bytes.empty());
  std::ostringstream log;
  const openmpt::module reference(bytes, log);
  const Result r = Run({"--info", SONG_FILE});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  // The song's samples come first; the empty ones are named in one line.
  const std::vector<std::string> names = reference.get_sample_names();
  ASSERT_EQ(names.size(), 31u);
  const auto trimmed = [](std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  };
  size_t used = 0;
  while (used < names.size() && !trimmed(names[used]).empty()) ++used;
  for (size_t n = used; n < names.size(); ++n) ASSERT_EQ(trimmed(names[n]), "") << n;
  ASSERT_EQ(lines.size(), 7u + used);
  EXPECT_EQ(lines[0], "title      " + reference.get_metadata("title"));
  EXPECT_EQ(lines[1], "signature  M.K. (31 samples)");
  const std::string orders = std::to_string(reference.get_num_orders()) + " orders, ";
  ASSERT_EQ(lines[2].substr(0, 11 + orders.size()), "length     " + orders);
  const std::string clock = lines[2].substr(11 + orders.size());
  const double seconds = std::stoi(clock) * 60 + std::stod(clock.substr(clock.find(':') + 1));
  EXPECT_NEAR(seconds, reference.get_duration_seconds(), 0.05);
  // The same end as --wav, to the hundredth it shows.
  const auto wav = dir / "song.wav";
  ASSERT_EQ(Run({"--wav", wav.string(), SONG_FILE}).code, 0);
  EXPECT_NEAR(seconds, double(fs::file_size(wav) - 44) / 4 / 44100, 0.0101);
  EXPECT_EQ(lines[3], "patterns   " + std::to_string(reference.get_num_patterns()));
  std::string orderList = "orders    ";
  for (int i = 0; i < reference.get_num_orders(); ++i) orderList += " " + std::to_string(reference.get_order_pattern(i));
  EXPECT_EQ(lines[4], orderList);
  EXPECT_EQ(lines[5], "empty      samples " + std::to_string(used + 1) + "-31");
  for (size_t n = 0; n < used; ++n) {
    const std::string& row = lines[7 + n];
    EXPECT_EQ(std::stoul(row), n + 1);
    EXPECT_EQ(row.substr(8, trimmed(names[n]).size()), trimmed(names[n])) << row;
  }
}

// A hand-made module of the old layout: every column of the table, the
// loader's reading of each field and a name that would be a terminal command.
TEST_F(Modplay, InfoOnAFifteenSampleModule) {
  musictest::TestModule m;
  m.signature = "";
  m.title = "old layout";
  struct Sample {
    const char* name;
    musictest::TestSample sample;
  };
  const Sample samples[] = {
      {"bass drum", musictest::MakeSample(100, 0, 0, 64, 0)},
      {"lead", musictest::MakeSample(64, 16, 32, 40, 3)},          // a loop, finetune +3
      {"pad", musictest::MakeSample(50, 10, 1, 64, 15)},           // a one-word repeat plays once; finetune -1
      {"\x1b[2Jclear", musictest::MakeSample(8, 0, 8, 8, 8)},      // finetune -8
      {"long loop", musictest::MakeSample(20, 10, 30, 64, 0)},     // a loop past the end stops there
  };
  for (size_t i = 0; i < std::size(samples); ++i) {
    m.samples[i] = samples[i].sample;
    m.samples[i].name = samples[i].name;
  }
  m.samples[7].name = "a comment only";   // no sound, but not empty
  m.samples[14] = musictest::MakeSample(2);
  m.samples[14].name = "the fifteenth";
  m.Cell(0, 0, 0, Note(13), 1);
  const std::string file = Write("old.mod", m.Bytes());
  const Result r = Run({"--info", file});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = Lines(r.out);
  const std::vector<std::string> want = {
      "title      old layout",
      "signature  none (15 samples)",
      "length     1 orders, 0:07.69",   // 50 Hz ticks: 64 rows of 6, and the first of the repeat
      "patterns   1",
      "orders     0",
      "empty      samples 6-7, 9-14",
      "sample  name                    length  loop start  loop length  volume  finetune",
      "     1  bass drum                  200           -            -      64         0",
      "     2  lead                       128          32           64      40        +3",
      "     3  pad                        100           -            -      64        -1",
      "     4  .[2Jclear                   16           0           16       8        -8",
      "     5  long loop                   40          20           20      64         0",
      "     8  a comment only               0           -            -      64         0",
      "    15  the fifteenth                4           -            -      64         0",
  };
  EXPECT_EQ(lines, want);
}

TEST_F(Modplay, InfoRefusesWhatPlayingRefuses) {
  musictest::TestModule eight = FourRows();
  eight.signature = "8CHN";
  eight.channels = 8;
  const std::string text = Write("notes.txt", TextFile());
  const std::string wide = Write("eight.mod", eight.Bytes());
  const std::string file = Write("four.mod", FourRows().Bytes());
  ExpectRefusals(1, {
      {{"--info", text}, "modplay: " + text + " does not look like a 4-channel module; --force plays it all the same"},
      {{"--info", "--force", wide}, "modplay: " + wide + " has more than 4 channels"},
  });
  ExpectRefusals(64, {
      {{"--info", "--wav", (dir / "o.wav").string(), file}, "modplay: --wav excludes --info"},
      {{"--info", "--rows", file}, "modplay: --rows excludes --info"},
  });
}

// Ctrl-C in the middle of a long render: the file counts every sample in
// it, and they are those of a straight render.
TEST_F(Modplay, WavEndedByCtrlCIsCompleteToItsLastSample) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const std::string wav = (dir / "cut.wav").string();
  testsupport::Program modplay({.argv = {MODPLAY_EXE, "--seconds", "600", "--wav", wav, file}});
  std::error_code ec;
  for (int i = 0; i < 5000 && (!fs::exists(wav, ec) || fs::file_size(wav, ec) < (4u << 20)); ++i) usleep(1000);
  modplay.Signal(SIGINT);
  const Result end = modplay.Wait();
  ASSERT_EQ(end.signal, 0) << "killed by signal " << end.signal;
  EXPECT_EQ(end.code, 130);
  const std::vector<uint8_t> cut = testsupport::ReadBytes(wav);
  ASSERT_GT(cut.size(), 4u << 20);
  const uint32_t data = cut[40] | cut[41] << 8 | cut[42] << 16 | uint32_t(cut[43]) << 24;
  EXPECT_EQ(44 + uint64_t(data), cut.size()) << "the header counts every sample written";
  const double seconds = double(data / 4) / 44100 + 0.1;
  const Result straight = Run({"--seconds", std::to_string(seconds), "--wav", "/dev/stdout", file});
  ASSERT_GT(straight.out.size(), cut.size());
  EXPECT_EQ(straight.out.compare(44, cut.size() - 44, AsText(cut), 44), 0) << "not the straight render's samples";
}

// With the WAV on standard output ("-" or /dev/stdout), the lines go to
// standard error instead of into the sound.
TEST_F(Modplay, LinesStayOutOfAWavOnStandardOutput) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const std::string wav = (dir / "plain.wav").string();
  ASSERT_EQ(Run({"--seconds", "1.5", "--wav", wav, file}).code, 0);
  const std::vector<uint8_t> plain = testsupport::ReadBytes(wav);
  for (const char* out : {"/dev/stdout", "-"})
    for (const char* dump : {"--rows", "--ticks"}) {
      const Result r = Run({dump, "--seconds", "1.5", "--wav", out, file});
      ASSERT_EQ(r.code, 0) << dump << ": " << r.err;
      ASSERT_EQ(r.out.size(), plain.size()) << dump;
      EXPECT_EQ(r.out.substr(44), AsText(plain).substr(44)) << dump;
      EXPECT_EQ(r.err.substr(0, 5), "1 0 0") << dump;
    }
}

// An output that is the module, by whatever name, is refused before
// anything is written.
TEST_F(Modplay, WavOverTheModuleIsRefused) {
  const std::vector<uint8_t> bytes = FourRows().Bytes();
  const std::string file = Write("four.mod", bytes);
  fs::create_hard_link(file, dir / "hard.mod");
  fs::create_symlink(file, dir / "soft.mod");
  for (const std::string& other :
       {file, (dir / "." / "four.mod").string(), (dir / "hard.mod").string(), (dir / "soft.mod").string()}) {
    ExpectRefusals(64, {{{"--wav", other, file}, "modplay: --wav " + other + " is the module itself; name another file"}});
    EXPECT_EQ(testsupport::ReadBytes(file), bytes) << other;
  }
}

// Twice through is twice one pass: the song comes round through its own
// jumps and goes on as it began. Both begin with the tick before the first
// row, so they differ by that one tick.
TEST_F(Modplay, LoopsPlayTheSongThatManyTimes) {
  const auto once = dir / "once.wav", twice = dir / "twice.wav";
  ASSERT_EQ(Run({"--wav", once.string(), SONG_FILE}).code, 0);
  ASSERT_EQ(Run({"--wav", twice.string(), "--loops", "2", SONG_FILE}).code, 0);
  const auto frames = [](const fs::path& wav) { return int64_t(fs::file_size(wav) - 44) / 4; };
  ASSERT_GT(frames(once), 100 * 44100);
  EXPECT_NEAR(double(frames(twice)), 2.0 * double(frames(once)), 44100 / 50.0 + 1);
  EXPECT_NE(frames(twice), frames(once));
  const std::vector<uint8_t> first = testsupport::ReadBytes(once), both = testsupport::ReadBytes(twice);
  EXPECT_TRUE(std::equal(first.begin() + 44, first.end(), both.begin() + 44)) << "the first pass is not the song once";
}

// The last S seconds fall in a straight line to silence; what comes before
// is the song as it is.
TEST_F(Modplay, FadeFallsToSilenceOverItsLastSeconds) {
  musictest::TestModule m;
  m.samples[0] = musictest::MakeSample(16, 0, 16, 64, 0, std::vector<uint8_t>(32, 100));   // a constant, looped
  m.Cell(0, 0, 0, Note(13), 1);
  const std::string file = Write("constant.mod", m.Bytes());
  const auto plain = dir / "plain.wav", faded = dir / "faded.wav";
  ASSERT_EQ(Run({"--seconds", "3", "--wav", plain.string(), file}).code, 0);
  ASSERT_EQ(Run({"--seconds", "3", "--fade", "2", "--wav", faded.string(), "--stems", dir.string(), file}).code, 0);
  const std::vector<int16_t> a = testsupport::WavSamples(plain), b = testsupport::WavSamples(faded);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), 2u * 3 * 44100);
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + 2 * 44100, b.begin())) << "the first second changed";
  const int16_t full = a[2 * 44100 * 2];   // the left side, constant by then
  ASSERT_GT(full, 3000);
  for (const double at : {1.0, 1.5, 2.0, 2.5, 2.99}) {
    const size_t k = size_t(at * 44100);
    EXPECT_NEAR(b[2 * k], full * (3 - at) / 2, full * 0.01 + 1) << at << " s";
  }
  EXPECT_EQ(b[b.size() - 2], 0);
  // The one channel playing is all of the mix, and its stem fades with it.
  EXPECT_EQ(testsupport::WavSamples(dir / "voice-1.wav"), b);
}

// The stems of the show's song add up to its WAV, where it did not clip;
// a channel muted is a silent stem and a mix without it.
TEST_F(Modplay, StemsOfTheSongAddUpToItsWav) {
  for (const bool muted : {false, true}) {
    SCOPED_TRACE(muted ? "channel 3 muted" : "all heard");
    const auto stems = dir / (muted ? "muted" : "all");
    std::vector<std::string> args = {"--wav", (stems / "mix.wav").string(), "--stems", stems.string(), SONG_FILE};
    if (muted) args.insert(args.begin(), {"--mute", "3"});
    const Result r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<int16_t> mix = testsupport::WavSamples(stems / "mix.wav");
    ASSERT_GT(mix.size(), 2u * 100 * 44100);
    std::vector<int> sum(mix.size(), 0);
    for (int c = 1; c <= 4; ++c) {
      const std::vector<int16_t> stem = testsupport::WavSamples(stems / ("voice-" + std::to_string(c) + ".wav"));
      ASSERT_EQ(stem.size(), mix.size()) << c;
      const bool silent = std::all_of(stem.begin(), stem.end(), [](int16_t s) { return s == 0; });
      EXPECT_EQ(silent, muted && c == 3) << "voice " << c;
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += stem[i];
    }
    for (size_t i = 0; i < mix.size(); ++i) ASSERT_EQ(mix[i], std::clamp(sum[i], -32768, 32767)) << "sample " << i;
  }
}

// Without a file, the show's song: the one beside modplay in the build, or
// installed; where there is none, the line says where it looked.
TEST_F(Modplay, WithoutAFileItPlaysTheShowsSong) {
  const Result info = Run({"--info"}), named = Run({"--info", SONG_FILE});
  ASSERT_EQ(info.code, 0) << info.err;
  EXPECT_EQ(info.out, named.out);
  const Result wav = Run({"--seconds", "2", "--wav", "-"}), song = Run({"--seconds", "2", "--wav", "-", SONG_FILE});
  ASSERT_EQ(wav.code, 0) << wav.err;
  EXPECT_EQ(wav.out.size(), 44u + 2 * 44100 * 4);
  EXPECT_EQ(wav.out, song.out);

  const fs::path alone = dir / "bin";
  fs::create_directories(alone);
  fs::copy_file(MODPLAY_EXE, alone / "modplay");
  const Result none = testsupport::RunProgram({.argv = {(alone / "modplay").string(), "--info"}});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "modplay: no FILE given, and the show's song daybreak.mod is in neither " + alone.string() +
                          " nor " + (dir / "share" / "daybreak").string() + "\n");
}

// The help names each option's value, and nothing of the parser's notes,
// which the manual page would carry.
TEST_F(Modplay, HelpWithoutTheParsersNotes) {
  const Result help = Run({"--help"});
  ASSERT_EQ(help.code, 0);
  for (const char* note : {"REQUIRED", "Excludes", "Needs", "TEXT", "INT", "FLOAT"})
    EXPECT_EQ(help.out.find(note), std::string::npos) << note << " in:\n" << help.out;
  for (const char* option : {"--wav OUT ", "--stems DIR ", "--loops N ", "--fade S ", "--mute LIST ", "[FILE]"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// A stem that cannot be written ends the run as a WAV that cannot does: one
// line and exit code 1, whichever file meets the limit first.
TEST_F(Modplay, AStemThatCannotBeWrittenEndsTheRun) {
  const auto stems = dir / "stems";
  const Result r = testsupport::RunProgram(
      {.argv = {MODPLAY_EXE, "--wav", (dir / "mix.wav").string(), "--stems", stems.string(), SONG_FILE},
       .limits = {{RLIMIT_FSIZE, 1 << 20}}});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err.rfind("modplay: cannot write " + dir.string() + "/", 0), 0u) << r.err;
  EXPECT_NE(r.err.find(".wav: File too large\n"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// A WAV or a stem already there is refused without --overwrite; with it,
// each is replaced once the new one is complete.
TEST_F(Modplay, WavAndStemsReplaceFilesOnlyWithOverwrite) {
  const std::string file = Write("four.mod", FourRows().Bytes());
  const std::string wav = (dir / "o.wav").string(), stems = (dir / "s").string();
  fs::create_directories(stems);
  const std::string stem = (dir / "s" / "voice-2.wav").string();
  std::ofstream(wav) << "a WAV";
  std::ofstream(stem) << "a stem";
  const std::string other = (dir / "other.wav").string();
  ExpectRefusals(64, {
      {{"--seconds", "1", "--wav", wav, file}, "modplay: --wav: " + wav + " already exists; add --overwrite to replace it"},
      {{"--seconds", "1", "--wav", other, "--stems", stems, file},
       "modplay: --stems: " + stem + " already exists; add --overwrite to replace it"},
      {{"--overwrite", file}, "modplay: --overwrite is for --wav and --stems; give --wav OUT with it"},
  });
  EXPECT_EQ(testsupport::ReadText(wav), "a WAV");
  EXPECT_EQ(testsupport::ReadText(stem), "a stem");
  EXPECT_FALSE(fs::exists(other));

  const Result r = Run({"--seconds", "1", "--overwrite", "--wav", wav, "--stems", stems, file});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(testsupport::WavSamples(wav).size(), 2u * 44100);
  EXPECT_EQ(testsupport::WavSamples(stem).size(), 2u * 44100);
  for (const fs::path& folder : {fs::path(dir), fs::path(stems)})
    for (const auto& entry : fs::directory_iterator(folder)) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}
