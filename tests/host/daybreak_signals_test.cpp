// daybreak under signals, as a shell's job: Ctrl-C, SIGTERM and SIGHUP end
// a run at once even while it waits on the world outside (a FIFO nobody
// reads, an ffmpeg that takes nothing), with exit code 130 and no partial
// file; during a video, Ctrl-C still writes the shorter video while the other
// two write nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/media.h"
#include "tests/support/run.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A stand-in for ffmpeg in dir/bin: the pass that takes the frames runs
// `picturePass` (a shell snippet); the joining pass is the real ffmpeg.
// The folder to put first on the PATH.
std::string StandInFfmpeg(const fs::path& dir, const std::string& picturePass) {
  const std::string ffmpeg = testsupport::FindOnPath("ffmpeg");
  fs::create_directories(dir / "bin");
  {
    std::ofstream script(dir / "bin" / "ffmpeg");
    script << "#!/bin/sh\n"
              "case \"$*\" in *pipe:0*)\n" << picturePass << "\n;;\nesac\n"
              "exec " << ffmpeg << " \"$@\"\n";
  }
  fs::permissions(dir / "bin" / "ffmpeg", fs::perms::owner_all);
  return (dir / "bin").string();
}

// daybreak as a shell's job, with the stand-in first on the PATH; its
// standard error is the test's to read.
testsupport::Program Job(const std::vector<std::string>& args, const std::string& pathFirst) {
  std::vector<std::string> argv = args;
  argv.insert(argv.begin(), DAYBREAK_EXE);
  return testsupport::Program(
      {.argv = argv, .env = {{"PATH", pathFirst + ":" + std::getenv("PATH")}}, .out = testsupport::Stream::Null()});
}

void WaitForFile(const fs::path& file) {
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(fs::exists(file)) << file;
}

void ExpectNoPartialFile(const fs::path& dir) {
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

}  // namespace

// Each run is blocked for good when the signals come: in the open of a FIFO
// that no one reads, or writing frames to an ffmpeg that stopped reading.
// One Ctrl-C waits for ffmpeg to take the frame in hand (a busy ffmpeg would
// still finish the video); a second one, a SIGTERM or a SIGHUP does not.
TEST(DaybreakSignals, BlockedWaitsEndWithinASecond) {
  const testsupport::ScratchDir dir;
  const std::string fifo = (dir / "fifo").string(), video = (dir / "show.mkv").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string stalled = StandInFfmpeg(dir, "  : >" + (dir / "started").string() + "; exec sleep 60");
  const std::string interrupted = "daybreak: cannot write " + fifo + ": Interrupted system call\n";
  const std::string abandoned = "daybreak: interrupted while writing " + video + "; nothing was written\n";
  struct Case {
    std::string what;
    std::vector<std::string> args;
    std::vector<int> signals;
    std::string message;
  };
  const Case cases[] = {
      {"wav FIFO, SIGTERM", {"--headless", "--wav", fifo}, {SIGTERM}, interrupted},
      {"wav FIFO, Ctrl-C", {"--headless", "--wav", fifo}, {SIGINT}, interrupted},
      {"trace FIFO, SIGHUP", {"--headless", "--trace", fifo}, {SIGHUP}, interrupted},
      {"stalled ffmpeg, SIGTERM", {"--video", video}, {SIGTERM}, abandoned},
      {"stalled ffmpeg, SIGHUP", {"--video", video}, {SIGHUP}, abandoned},
      {"stalled ffmpeg, Ctrl-C twice", {"--video", video}, {SIGINT, SIGINT}, abandoned},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "started");
    std::vector<std::string> args = {"--seed", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    testsupport::Program job = Job(args, stalled);
    if (c.args[0] == "--video") WaitForFile(dir / "started");
    ASSERT_TRUE(job.WaitUntilBlocked());
    for (size_t i = 0; i < c.signals.size(); ++i) {
      if (i > 0) {
        std::this_thread::sleep_for(200ms);
        EXPECT_TRUE(job.WaitUntilBlocked()) << "one Ctrl-C waits for ffmpeg";
      }
      job.Signal(c.signals[i]);
    }
    const testsupport::Result end = job.Wait(1);
    EXPECT_EQ(end.code, 130);
    EXPECT_EQ(end.err, c.message);
    EXPECT_FALSE(fs::exists(video));
    ExpectNoPartialFile(dir);
  }
}

// A signal during the show of a video, with ffmpeg working: the stand-in
// holds the first frame back until the signal has been sent, so that it
// comes during the show. Ctrl-C finishes the shorter video (one picture with
// its sound); SIGTERM and SIGHUP stop at once and write nothing.
TEST(DaybreakSignals, DuringAVideoCtrlCFinishesItAndTheOthersWriteNothing) {
  const testsupport::ScratchDir dir;
  const std::string video = (dir / "show.mkv").string();
  const std::string holding =
      StandInFfmpeg(dir, "  perl -e 'vec($r, 0, 1) = 1; select($r, undef, undef, undef)'\n"
                         "  : >" + (dir / "started").string() + "\n"
                         "  while [ ! -e " + (dir / "go").string() + " ]; do sleep 0.01; done");
  struct Case {
    const char* what;
    int signal;
    bool written;
  };
  const Case cases[] = {{"Ctrl-C", SIGINT, true}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "started");
    fs::remove(dir / "go");
    testsupport::Program job = Job({"--video", video, "--seed", "1"}, holding);
    WaitForFile(dir / "started");
    job.Signal(c.signal);
    std::ofstream(dir / "go").put('\n');
    const testsupport::Result end = job.Wait(20);
    EXPECT_EQ(end.code, 130);
    EXPECT_EQ(end.err, c.written ? "" : "daybreak: interrupted while writing " + video + "; nothing was written\n");
    if (c.written) {
      const std::string streams = testsupport::MediaStreams(video);
      EXPECT_NE(streams.find("h264,video,1\n"), std::string::npos) << streams;
      EXPECT_NE(streams.find("aac,audio,"), std::string::npos) << streams;
      fs::remove(video);
    } else {
      EXPECT_FALSE(fs::exists(video));
    }
    ExpectNoPartialFile(dir);
  }
}
