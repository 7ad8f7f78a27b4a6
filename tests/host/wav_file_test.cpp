// The WAV writer: a closed file holds every sample given, a killed writer
// leaves a valid file at most a second short, a write that fails in the
// middle is reported with its reason, a file it replaces stays until the new
// one is complete, and a stream's header is one that sox reads as it is.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/writers/wav_file.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr int Rate = 44100;
constexpr size_t Piece = 630;   // what the clock hands on at each retrace

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Samples unlike their neighbours, so that a block out of place shows.
std::vector<int16_t> Ramp(size_t frames) {
  std::vector<int16_t> s(2 * frames);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(i * 7 + i / 1000);
  return s;
}

void WriteInPieces(host::WavWriter& wav, const std::vector<int16_t>& samples, size_t piece) {
  for (size_t at = 0; at < samples.size() / 2; at += piece)
    wav.Write(samples.data() + 2 * at, std::min(piece, samples.size() / 2 - at));
}

// The file as a player reads it: a 44-byte header for 16-bit stereo PCM at
// the rate, whose sizes agree and count no more data than the file holds.
struct WavRead {
  std::string fault;   // empty when the file is valid
  uint64_t frames = 0;
  std::vector<int16_t> samples;
  size_t fileSize = 0;
};

WavRead ReadWav(const std::string& path) {
  const std::vector<uint8_t> b = testsupport::ReadBytes(path);
  WavRead r;
  r.fileSize = b.size();
  if (b.size() < 44) return r.fault = "no header", r;
  const uint32_t data = Le32(b, 40);
  if (std::string(b.begin(), b.begin() + 4) != "RIFF" || std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
      std::string(b.begin() + 36, b.begin() + 40) != "data")
    return r.fault = "not a WAV header", r;
  if (Le32(b, 16) != 16 || b[20] != 1 || b[22] != 2 || Le32(b, 24) != Rate || Le32(b, 28) != Rate * 4 || b[32] != 4 ||
      b[34] != 16)
    return r.fault = "not 16-bit stereo PCM at 44100 Hz", r;
  if (Le32(b, 4) != 36 + data) return r.fault = "RIFF size disagrees with the data size", r;
  if (data % 4 != 0) return r.fault = "data size not whole frames", r;
  if (44 + uint64_t(data) > b.size()) return r.fault = "header counts more data than the file holds", r;
  r.frames = data / 4;
  r.samples.resize(2 * r.frames);
  if (data > 0) std::memcpy(r.samples.data(), b.data() + 44, data);
  return r;
}

// Runs body in a child process; the child's wait status and what it wrote
// to the pipe it is given.
struct ChildEnd {
  int status = 0;
  std::string said;
};

template <typename Body>
ChildEnd InChild(Body body) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("no pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    body(pipeFds[1]);
    _exit(0);
  }
  close(pipeFds[1]);
  ChildEnd end;
  char buf[256];
  ssize_t n;
  while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) end.said.append(buf, size_t(n));
  close(pipeFds[0]);
  waitpid(pid, &end.status, 0);
  return end;
}

class Wav : public ::testing::Test {
 protected:
  const testsupport::ScratchDir dir;
};

struct Length {
  const char* name;
  size_t frames, piece;
};

}  // namespace

TEST_F(Wav, ClosedFileHoldsEverySampleGiven) {
  const Length cases[] = {
      {"empty", 0, Piece},
      {"one frame", 1, 1},
      {"one frame short of the first block", 16372, Piece},
      {"the first block exactly", 16373, 16373},
      {"a frame into the second block", 16374, Piece},
      {"three seconds and a bit in pieces", 3 * Rate + 17, Piece},
      {"two seconds in one call", 2 * Rate, 2 * Rate},
  };
  for (const Length& c : cases) {
    const std::string path = (dir / "closed.wav").string();
    const std::vector<int16_t> given = Ramp(c.frames);
    host::WavWriter wav(path, Rate);
    WriteInPieces(wav, given, c.piece);
    EXPECT_EQ(wav.Frames(), c.frames) << c.name;
    wav.Close();
    const WavRead r = ReadWav(path);
    ASSERT_EQ(r.fault, "") << c.name;
    EXPECT_EQ(r.fileSize, 44 + 4 * c.frames) << c.name;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_LT(uint64_t(st.st_blocks) * 512, r.fileSize + 65536) << c.name << ": room reserved and not given back";
    EXPECT_EQ(r.frames, c.frames) << c.name;
    EXPECT_TRUE(r.samples == given) << c.name;
  }
}

// Killed at once after its last Write: what the new file counts is valid, a
// prefix of what was given, and short of it by a second at most.
TEST_F(Wav, KilledWriterLeavesAValidFileAtMostASecondShort) {
  const Length cases[] = {
      {"a fifth of a second", Rate / 5, Piece},
      {"one second", Rate, Piece},
      {"two and a half seconds", 5 * Rate / 2, Piece},
      {"seven seconds and some", 7 * Rate + 1234, Piece},
      {"three seconds in one call", 3 * Rate, 3 * Rate},
  };
  for (const Length& c : cases) {
    const std::string path = (dir / "killed.wav").string();
    fs::remove(path);
    const std::vector<int16_t> given = Ramp(c.frames);
    const ChildEnd end = InChild([&](int) {
      host::WavWriter wav(path, Rate);
      WriteInPieces(wav, given, c.piece);
      kill(getpid(), SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGKILL) << c.name;
    const WavRead r = ReadWav(path);
    ASSERT_EQ(r.fault, "") << c.name;
    EXPECT_LE(r.frames, c.frames) << c.name;
    EXPECT_GE(r.frames + Rate, c.frames) << c.name << ": more than a second lost";
    EXPECT_TRUE(std::equal(r.samples.begin(), r.samples.end(), given.begin())) << c.name;
  }
}

// A file-size limit makes a write fail in the middle (EFBIG, the signal
// ignored): the failure comes out of Write or Close with the reason.
TEST_F(Wav, FailedWriteIsReported) {
  const std::string path = (dir / "limited.wav").string();
  const std::vector<int16_t> given = Ramp(3 * Rate);
  const ChildEnd end = InChild([&](int out) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200000, 200000};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string what = "no failure";
    try {
      host::WavWriter wav(path, Rate);
      WriteInPieces(wav, given, Piece);
      wav.Close();
    } catch (const std::runtime_error& e) {
      what = e.what();
    }
    (void)!write(out, what.data(), what.size());
  });
  EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
  EXPECT_EQ(end.said, "cannot write " + path + ": File too large");
  const WavRead r = ReadWav(path);
  EXPECT_EQ(r.fault, "") << "the blocks before the failure stay readable";
  EXPECT_GT(r.frames, 0u);
}

// A file already there stays as it was until Close puts the new one in its
// place: a writer that fails or is dropped without Close leaves it, and one
// that is killed leaves it too, with its own part beside it, valid.
TEST_F(Wav, AFileItReplacesStaysUntilTheNewOneIsClosed) {
  const std::string path = (dir / "old.wav").string(), part = path + ".part";
  const std::string old = "the old file";
  const std::vector<int16_t> given = Ramp(2 * Rate + 5);
  enum class End { Closed, Killed, Failed, Dropped };
  const std::pair<const char*, End> cases[] = {
      {"closed", End::Closed}, {"killed", End::Killed}, {"failed", End::Failed}, {"dropped", End::Dropped}};
  for (const auto& [name, how] : cases) {
    fs::remove(part);
    std::ofstream(path, std::ios::binary) << old;
    const ChildEnd end = InChild([&, how = how](int) {
      if (how == End::Failed) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      try {
        host::WavWriter wav(path, Rate);
        WriteInPieces(wav, given, Piece);
        if (how == End::Killed) kill(getpid(), SIGKILL);
        if (how != End::Dropped) wav.Close();
      } catch (const std::runtime_error&) {
        _exit(how == End::Failed ? 0 : 1);
      }
      _exit(how == End::Failed ? 1 : 0);
    });
    if (how == End::Killed) {
      EXPECT_TRUE(WIFSIGNALED(end.status)) << name;
    } else {
      EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << name;
    }
    if (how == End::Closed) {
      const WavRead r = ReadWav(path);
      EXPECT_EQ(r.fault, "") << name;
      EXPECT_TRUE(r.samples == given) << name;
    } else {
      EXPECT_EQ(testsupport::ReadText(path), old) << name;
    }
    EXPECT_EQ(fs::exists(part), how == End::Killed) << name;
    if (how == End::Killed) {
      const WavRead r = ReadWav(part);
      EXPECT_EQ(r.fault, "") << name;
      EXPECT_GE(r.frames + Rate, given.size() / 2) << name;
    }
  }
}

// Into a pipe the header cannot be brought up to date: its sizes are the
// mark sox writes for a length not known, and sox takes the stream to its
// end without a warning.
TEST_F(Wav, AStreamsHeaderIsOneSoxReadsWithoutAWord) {
  const std::vector<int16_t> given = Ramp(Rate + 123);
  const ChildEnd end = InChild([&](int out) {
    dup2(out, STDOUT_FILENO);
    close(out);
    host::WavWriter wav("-", Rate);
    WriteInPieces(wav, given, Piece);
    wav.Close();
  });
  ASSERT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
  const std::vector<uint8_t> bytes(end.said.begin(), end.said.end());
  ASSERT_EQ(bytes.size(), 44 + given.size() * 2);
  EXPECT_EQ(Le32(bytes, 4), 0x7FFFF024u);
  EXPECT_EQ(Le32(bytes, 40), 0x7FFFF000u);
  EXPECT_EQ(0, std::memcmp(bytes.data() + 44, given.data(), given.size() * 2));

  const std::string copy = (dir / "copy.wav").string();
  const testsupport::Result sox =
      testsupport::RunProgram({.argv = {"sox", "-t", "wav", "-", copy}, .in = testsupport::Stream::Text(end.said)});
  EXPECT_EQ(sox.code, 0);
  EXPECT_EQ(sox.err, "");
  const WavRead r = ReadWav(copy);
  EXPECT_EQ(r.fault, "");
  EXPECT_TRUE(r.samples == given);
}
