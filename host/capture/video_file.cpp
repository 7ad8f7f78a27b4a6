#include "host/capture/video_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "host/picture/frame.h"
#include "host/progress.h"
#include "host/signals.h"

extern char** environ;

namespace host {

namespace {

struct Container {
  const char* extension;
  const char* muxer;   // ffmpeg's name for it
  bool webm;           // takes only VP9 and Opus; the others get H.264 and AAC
  bool faststart;      // the index goes to the front, so playing can start at once
};

constexpr Container Containers[] = {
    {".mp4", "mp4", false, true},
    {".mkv", "matroska", false, false},
    {".mov", "mov", false, true},
    {".webm", "webm", true, false},
};

const Container* ContainerOf(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const Container& c : Containers) {
    const std::string tail = c.extension;
    if (lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0) return &c;
  }
  return nullptr;
}

// The encoder of the picture, chosen for at least twice real time at
// 1600x1200 with ffmpeg under 300 MB (bench/host/video_bench): few threads,
// because each frame thread holds frames of that size, and a short lookahead.
std::vector<std::string> PictureCodec(const Container& c) {
  if (c.webm)
    return {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-tile-columns", "2",
            "-lag-in-frames", "0", "-crf", "30", "-b:v", "0", "-threads", "8"};
  return {"-c:v", "libx264", "-preset", "veryfast", "-crf", "16", "-threads", "4", "-x264-params",
          "subme=1:rc-lookahead=5"};
}

std::vector<std::string> SoundCodec(const Container& c) {
  if (c.webm) return {"-c:a", "libopus", "-b:a", "192k"};
  return {"-c:a", "aac", "-b:a", "192k"};
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/bin:/usr/bin";
  for (;;) {
    const size_t end = dirs.find(':');
    std::string file(dirs.substr(0, end));
    if (file.empty()) file.push_back('.');   // an empty entry is the current folder
    file.append("/").append(program);
    if (access(file.c_str(), X_OK) == 0) return true;
    if (end == std::string_view::npos) return false;
    dirs.remove_prefix(end + 1);
  }
}

// Runs ffmpeg with these arguments (no shell) in a process group of its own,
// so that Ctrl-C on the terminal reaches only us and we decide how it ends.
// Its standard input and output are pipes when asked for. Returns the pid.
int Spawn(const std::vector<std::string>& args, int* stdinPipe, int* stdoutPipe) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if ((stdinPipe && pipe2(in, O_CLOEXEC) != 0) || (stdoutPipe && pipe2(out, O_CLOEXEC) != 0)) {
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd >= 0) close(fd);
    throw std::runtime_error("cannot make a pipe for ffmpeg");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinPipe) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  if (stdoutPipe) posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // What we ignore, ffmpeg meets as it would on its own.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "ffmpeg", &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (stdinPipe) {
    close(in[0]);
    *stdinPipe = in[1];
  }
  if (stdoutPipe) {
    close(out[1]);
    *stdoutPipe = out[0];
  }
  if (rc != 0) {
    if (stdinPipe) close(in[1]);
    if (stdoutPipe) close(out[0]);
    throw std::runtime_error("cannot run ffmpeg, which --video needs");
  }
  return pid;
}

// ffmpeg's exit status once it has ended, or nothing when a signal said to
// stop waiting (it is killed then).
std::optional<int> WaitFor(int pid, const std::function<bool()>& stop) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 1 << 8;   // not ours to wait for: a failure
    if (stop()) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
  }
  return status;
}

bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Why ffmpeg failed, when its end says more than its own lines do.
std::string Reason(int status) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return std::string(": ") + std::strerror(EFBIG);
  return "";
}

void Stop(int pid) {
  kill(pid, SIGKILL);
  WaitFor(pid, [] { return false; });
}

std::vector<std::string> Ffmpeg(std::initializer_list<std::string> args) {
  std::vector<std::string> all = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
  all.insert(all.end(), args);
  return all;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

bool HasVideoExtension(const std::string& path) { return ContainerOf(path) != nullptr; }

std::string VideoExtensions() {
  std::string list;
  const size_t n = std::size(Containers);
  for (size_t i = 0; i < n; ++i)
    list += std::string(i == 0 ? "" : i + 1 == n ? " or " : ", ") + Containers[i].extension;
  return list;
}

VideoWriter::VideoWriter(const std::string& path)
    : path_(path),
      picturePart_(path + ".picture.mkv.part"),
      soundPart_(path + ".sound.wav.part"),
      videoPart_(path + ".part") {
  const Container* container = ContainerOf(path);
  if (!container) throw std::runtime_error(path + " must end in " + VideoExtensions());
  if (!OnPath("ffmpeg")) throw std::runtime_error("--video needs the ffmpeg program, and there is none on the PATH");
  signal(SIGPIPE, SIG_IGN);   // a failing ffmpeg shows as a write error instead
  // "file:" keeps a name that starts with "-" from reading as an option.
  std::vector<std::string> args = Ffmpeg({"-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", "320x200",
                                          "-framerate", "70", "-i", "pipe:0", "-vf", "scale=1600:1200:flags=neighbor",
                                          "-pix_fmt", "yuv420p"});
  Append(args, PictureCodec(*container));
  Append(args, {"-f", "matroska", "file:" + picturePart_});
  try {
    ForUser([&] { sound_ = std::make_unique<WavWriter>(soundPart_, 44100); });
    pid_ = Spawn(args, &pipe_, nullptr);
    // Frames are written as ffmpeg makes room, so that a signal is seen
    // however long it takes.
    fcntl(pipe_, F_SETFL, O_NONBLOCK);
  } catch (...) {
    sound_.reset();
    std::remove(soundPart_.c_str());
    throw;
  }
}

VideoWriter::~VideoWriter() {
  if (pipe_ >= 0) close(pipe_);
  if (pid_ > 0) Stop(pid_);
  sound_.reset();
  std::remove(picturePart_.c_str());
  std::remove(soundPart_.c_str());
  std::remove(videoPart_.c_str());
}

template <class Write>
void VideoWriter::ForUser(Write write) const {
  try {
    write();
  } catch (const std::runtime_error& e) {
    // The sound's part file is ours: the failure is the user's file's.
    std::string text = e.what();
    if (const size_t at = text.find(soundPart_); at != std::string::npos) text.replace(at, soundPart_.size(), path_);
    throw std::runtime_error(text);
  }
}

void VideoWriter::Abandon() const {
  throw std::runtime_error("interrupted while writing " + path_ + "; nothing was written");
}

void VideoWriter::Frame(const uint8_t* rgb) {
  size_t left = size_t(FramePixels) * 3;
  while (left > 0) {
    const ssize_t n = write(pipe_, rgb, left);
    if (n > 0) {
      rgb += n;
      left -= size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // ffmpeg has no room yet. After one Ctrl-C it is still waited for,
      // as the frame in hand belongs to the shorter video; after a second,
      // a SIGTERM or a SIGHUP it is not.
      if (StopNow()) Abandon();
      pollfd p{pipe_, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      throw std::runtime_error("ffmpeg stopped taking frames");
    }
  }
  ++frames_;
}

void VideoWriter::Sound(const int16_t* samples, size_t frames) {
  ForUser([&] { sound_->Write(samples, frames); });
}

void VideoWriter::Finish() {
  // Any interrupt from here on stops at once.
  const int interrupts = InterruptCount();
  const auto stop = [interrupts] { return StopNow() || InterruptCount() != interrupts; };
  if (StopNow()) Abandon();
  close(pipe_);
  pipe_ = -1;
  const std::optional<int> picture = WaitFor(pid_, stop);
  pid_ = -1;
  if (!picture) Abandon();
  ForUser([&] { sound_->Close(); });
  if (!Succeeded(*picture)) throw std::runtime_error("ffmpeg could not encode the video" + Reason(*picture));

  const Container& container = *ContainerOf(path_);
  std::vector<std::string> args = Ffmpeg({"-progress", "pipe:1", "-nostats", "-i", "file:" + picturePart_, "-i",
                                          "file:" + soundPart_, "-map", "0:v", "-map", "1:a", "-c:v", "copy"});
  Append(args, SoundCodec(container));
  if (container.faststart) Append(args, {"-movflags", "+faststart"});
  Append(args, {"-f", container.muxer, "file:" + videoPart_});
  int progress = -1;
  pid_ = Spawn(args, nullptr, &progress);

  // ffmpeg reports "out_time_us=N" lines; the bar follows them.
  ProgressBar bar;
  const double total = std::max(double(frames_) / 70, 0.1);
  std::string pending;
  char buffer[512];
  for (;;) {
    if (stop()) break;
    pollfd p{progress, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = read(progress, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buffer, size_t(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line.rfind("out_time_us=", 0) != 0) continue;
      // The sound can run a little past the last picture.
      const double seconds = std::min(std::atof(line.c_str() + 12) / 1e6, total);
      if (!bar.Due(seconds)) continue;
      char text[80];
      std::snprintf(text, sizeof text, "joining picture and sound: %.1f s of %.1f s", seconds, total);
      bar.Draw(seconds / total, text);
    }
  }
  close(progress);
  std::optional<int> joined;
  if (stop())
    Stop(pid_);
  else
    joined = WaitFor(pid_, stop);
  pid_ = -1;
  if (!joined) Abandon();
  bar.Finish();
  if (!Succeeded(*joined)) throw std::runtime_error("ffmpeg could not write " + path_ + Reason(*joined));
  if (std::rename(videoPart_.c_str(), path_.c_str()) != 0)
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
}

}  // namespace host
