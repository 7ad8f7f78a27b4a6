// Running the project's executables from tests, as a user would.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

struct ProgramRun {
  int code = -1;   // exit code, -1 when killed by a signal
  std::string out, err;
};

// A path under the temporary folder, unique to this test process and emptied.
inline std::filesystem::path ScratchPath(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  return p;
}

// Runs a command line through the shell and collects both output streams.
inline ProgramRun RunProgram(const std::string& commandLine) {
  const auto errFile = ScratchPath("stderr-of-run");
  std::FILE* p = ::popen((commandLine + " 2>" + errFile.string()).c_str(), "r");
  ProgramRun r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream e(errFile);
  r.err.assign(std::istreambuf_iterator<char>(e), {});
  std::filesystem::remove(errFile);
  return r;
}

// Runs a command line with a terminal as its standard output and error (a
// pseudo-terminal through script(1)); both streams come back together in out,
// with the terminal's line ends (CR LF). The command line must not hold '.
inline ProgramRun RunOnTerminal(const std::string& commandLine) {
  return RunProgram("script -qec '" + commandLine + "' /dev/null </dev/null");
}

// What ffprobe says about the streams of a media file: "codec,type,frames" lines.
inline std::string MediaStreams(const std::filesystem::path& file) {
  return RunProgram("ffprobe -v error -count_frames -show_entries stream=codec_type,codec_name,nb_read_frames "
                    "-of csv=p=0 " + file.string())
      .out;
}

}  // namespace testsupport
