// Whole runs of `daybreak --video` on the show, against one ffmpeg pass that
// encodes the same show from its PNG frames and WAV file (a capture made
// first) with the same settings: the work of a video left to ffmpeg alone.
// Prints the medians of RUNS runs of each, taken in turns as the machine is
// shared: the video's wall time against the pass's (target: at most 1), its
// speed against real time (target: at least 2), ffmpeg's peak memory (target:
// under 300 MB) and the file's size.
//
//   video_bench [OUT.mp4 [RUNS]]     RUNS defaults to 3
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/writers/video_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Timed {
  double seconds;
  double peakMb;   // the largest process of the run
};

// Runs a program with its output to /dev/null and times it; throws when it fails.
Timed Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot run " + args[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  // A child's peak covers the children it waited for: ffmpeg's, under daybreak.
  return {seconds, double(usage.ru_maxrss) / 1024};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "video_bench.mp4";
  const int runs = std::max(argc > 2 ? std::atoi(argv[2]) : 3, 1);
  const fs::path work = fs::temp_directory_path() / ("video-bench-" + std::to_string(getpid()));
  const std::string frames = (work / "frames").string(), wav = (work / "show.wav").string();
  const std::string onePass = (work / "one-pass.mp4").string();
  try {
    fs::create_directories(frames);
    Run({DAYBREAK_EXE, "--capture", frames, "--wav", wav, "--seed", "1"});
    std::vector<std::string> ffmpeg = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                       "-framerate", "70", "-i", frames + "/frame-%06d.png", "-i", wav};
    const std::vector<std::string> output = host::VideoOutputArguments(out, onePass);
    ffmpeg.insert(ffmpeg.end(), output.begin(), output.end());

    std::vector<double> video, pass, peak;
    for (int i = 0; i < runs; ++i) {
      const Timed v = Run({DAYBREAK_EXE, "--video", out, "--overwrite", "--seed", "1"});
      video.push_back(v.seconds);
      peak.push_back(v.peakMb);
      pass.push_back(Run(ffmpeg).seconds);
    }
    const double show = double(fs::file_size(wav) - 44) / 4 / 44100;
    const double wall = Median(video), reference = Median(pass);
    std::printf("video of the show (%.1f s) into %s; %d runs, medians\n", show, out.c_str(), runs);
    std::printf("  wall %.2f s; one ffmpeg pass from its PNG frames and WAV file %.2f s\n", wall, reference);
    std::printf("  %.2f of the pass   (target: at most 1)\n", wall / reference);
    std::printf("  %.2f times real time   (target: at least 2)\n", show / wall);
    std::printf("  ffmpeg peak %.0f MB   (target: under 300)\n", Median(peak));
    std::printf("  file %.2f MB\n", double(fs::file_size(out)) / 1e6);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "video_bench: %s\n", e.what());
    fs::remove_all(work);
    return 1;
  }
  fs::remove_all(work);
  return 0;
}
