#include "host/window/screenshot.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/picture/frame.h"
#include "host/png/png_file.h"

extern char** environ;

namespace host {

namespace {

// The most a folder's path may be; anything longer is no answer.
constexpr size_t LongestAnswer = 4096;
constexpr double AnswerSeconds = 2;

// What a program run with these arguments wrote on its standard output
// before it ended with status 0; nothing when it could not be run, failed,
// wrote too much or took too long (it is killed then).
std::optional<std::string> Output(const char* program, std::vector<const char*> args) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // What we catch or ignore, the program meets as it would on its own.
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  args.insert(args.begin(), program);
  args.push_back(nullptr);
  pid_t pid = -1;
  const int rc =
      posix_spawnp(&pid, program, &actions, &attributes, const_cast<char* const*>(args.data()), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  std::string out;
  bool whole = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(AnswerSeconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = poll(&p, 1, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[512];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      whole = n == 0;
      break;
    }
    out.append(buffer, size_t(n));
    if (out.size() > LongestAnswer) break;
  }
  close(pipeFds[0]);
  if (!whole) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!whole || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return out;
}

// daybreak-NNNNNN.png, then daybreak-NNNNNN-2.png and on.
std::string NumberedName(uint64_t retrace, int n) {
  const std::string name = ScreenshotFileName(retrace);
  if (n == 1) return name;
  const size_t dot = name.rfind('.');
  return name.substr(0, dot) + "-" + std::to_string(n) + name.substr(dot);
}

// All of the bytes, however many writes that takes.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

std::string PicturesFolder() {
  std::optional<std::string> out = Output("xdg-user-dir", {"PICTURES"});
  if (!out) return "";
  if (!out->empty() && out->back() == '\n') out->pop_back();
  // One absolute path, and a folder there.
  struct stat st {};
  if (out->empty() || out->front() != '/' || out->find_first_of(std::string("\n\0", 2)) != std::string::npos ||
      stat(out->c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "";
  return *out;
}

SavedShot SaveScreenshot(const std::string& folder, uint64_t retrace, const uint8_t* rgb) {
  SavedShot shot;
  std::vector<uint8_t> png;
  try {
    png = EncodePngRgb(FrameWidth, FrameHeight, rgb);
  } catch (const std::runtime_error& e) {
    shot.problem = e.what();
    return shot;
  }
  const std::string in = folder.empty() ? "" : folder + (folder.back() == '/' ? "" : "/");
  // Far more than anyone takes of one frame.
  constexpr int MostOfAFrame = 9999;
  for (int n = 1; n <= MostOfAFrame; ++n) {
    shot.name = NumberedName(retrace, n);
    shot.path = in + shot.name;
    const int fd = open(shot.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      shot.problem = (folder.empty() ? std::string("the current folder") : folder) + ": " + std::strerror(errno);
      break;
    }
    int error = WriteAll(fd, png) ? 0 : errno;
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) return shot;
    unlink(shot.path.c_str());
    shot.problem = shot.path + ": " + std::strerror(error);
    break;
  }
  if (shot.problem.empty())
    shot.problem = "frame " + std::to_string(retrace) + " has " + std::to_string(MostOfAFrame) + " screenshots already";
  shot.name.clear();
  shot.path.clear();
  return shot;
}

}  // namespace host
