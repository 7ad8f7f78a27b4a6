#include "host/writers/video_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "host/picture/frame.h"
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

// The descriptor that ffmpeg reads the sound from ("pipe:3").
constexpr int SoundInput = 3;

constexpr size_t FrameBytes = size_t(FramePixels) * 3;
// The frames that may wait for ffmpeg while the show goes on. ffmpeg takes
// no more of the picture until it has the first packet of the sound (1,024
// samples, 1.6 frames), which comes with the frames after the first.
constexpr size_t HeldFrames = 4;

// Runs ffmpeg with these arguments (no shell) in a process group of its own,
// so that Ctrl-C on the terminal reaches only us and we decide how it ends.
// Each of `files` becomes its descriptor of that number, in order: the one
// that becomes 3 goes last, as 3 may be one of the others'. Returns the pid.
int Spawn(const std::vector<std::string>& args, std::initializer_list<std::pair<int, int>> files) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (const auto& [number, fd] : files) posix_spawn_file_actions_adddup2(&actions, fd, number);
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
  if (rc != 0) throw std::runtime_error("cannot run ffmpeg, which --video needs");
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

void Stop(int pid) {
  kill(pid, SIGKILL);
  WaitFor(pid, [] { return false; });
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

void Replace(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size()) text.replace(at, what.size(), with);
}

// How much ffmpeg has said on its standard error, `messages`.
off_t Said(int messages) { return std::max<off_t>(lseek(messages, 0, SEEK_END), 0); }

// The end of what ffmpeg said, without the last line's end.
std::string LastWords(int messages) {
  const off_t size = Said(messages);
  std::string text(size_t(std::min<off_t>(size, 4096)), '\0');
  const ssize_t n = pread(messages, text.data(), text.size(), size - off_t(text.size()));
  text.resize(size_t(std::max<ssize_t>(n, 0)));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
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

std::vector<std::string> VideoOutputArguments(const std::string& path, const std::string& file) {
  const Container* container = ContainerOf(path);
  if (!container) throw std::runtime_error(path + " must end in " + VideoExtensions());
  std::vector<std::string> args = {"-map", "0:v", "-map", "1:a", "-vf", "scale=1600:1200:flags=neighbor",
                                   "-pix_fmt", "yuv420p"};
  Append(args, PictureCodec(*container));
  Append(args, SoundCodec(*container));
  if (container->faststart) Append(args, {"-movflags", "+faststart"});
  // "file:" keeps a name that starts with "-" from reading as an option.
  Append(args, {"-f", container->muxer, "file:" + file});
  return args;
}

VideoWriter::VideoWriter(const std::string& path) : path_(path), part_(path + ".part") {
  // ffmpeg reads the start of each input before it opens the next; of the
  // sound, which comes a frame at a time, no more than a packet.
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y",
                                   "-f", "rawvideo", "-pixel_format", "rgb24", "-video_size", "320x200",
                                   "-framerate", "70", "-i", "pipe:0",
                                   "-f", "s16le", "-ar", "44100", "-ac", "2", "-probesize", "32",
                                   "-i", "pipe:" + std::to_string(SoundInput)};
  Append(args, VideoOutputArguments(path, part_));
  if (!OnPath("ffmpeg")) throw std::runtime_error("--video needs the ffmpeg program, and there is none on the PATH");
  signal(SIGPIPE, SIG_IGN);   // a failing ffmpeg shows as a write error instead
  int picture[2] = {-1, -1}, sound[2] = {-1, -1};
  const auto closeAll = [&] {
    for (int fd : {picture[0], picture[1], sound[0], sound[1], messages_})
      if (fd >= 0) close(fd);
  };
  // What ffmpeg says is kept for the one line that tells why it failed.
  if (pipe2(picture, O_CLOEXEC) != 0 || pipe2(sound, O_CLOEXEC) != 0 ||
      (messages_ = memfd_create("ffmpeg messages", MFD_CLOEXEC)) < 0) {
    const int error = errno;
    closeAll();
    throw std::runtime_error(std::string("cannot make the pipes to ffmpeg: ") + std::strerror(error));
  }
  try {
    pid_ = Spawn(args, {{STDIN_FILENO, picture[0]}, {STDERR_FILENO, messages_}, {SoundInput, sound[0]}});
  } catch (...) {
    closeAll();
    throw;
  }
  close(picture[0]);
  close(sound[0]);
  picture_.fd = picture[1];
  sound_.fd = sound[1];
  // Both are written as ffmpeg makes room, so that neither waits for the
  // other and a signal is seen however long it takes.
  fcntl(picture_.fd, F_SETFL, O_NONBLOCK);
  fcntl(sound_.fd, F_SETFL, O_NONBLOCK);
}

VideoWriter::~VideoWriter() {
  Close(picture_);
  Close(sound_);
  if (pid_ > 0) Stop(pid_);
  if (messages_ >= 0) close(messages_);
  std::remove(part_.c_str());
}

void VideoWriter::Abandon() const {
  throw std::runtime_error("interrupted while writing " + path_ + "; nothing was written");
}

// Writes what the pipe takes now; false when ffmpeg has closed it.
bool VideoWriter::Offer(Input& input) {
  while (input.sent < input.held.size()) {
    const ssize_t n = write(input.fd, input.held.data() + input.sent, input.held.size() - input.sent);
    if (n > 0) {
      input.sent += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      break;
    } else {
      return false;
    }
  }
  if (input.sent >= input.held.size() / 2) {
    input.held.erase(input.held.begin(), input.held.begin() + ptrdiff_t(input.sent));
    input.sent = 0;
  }
  return true;
}

// Writes into both pipes as ffmpeg takes from them, until `until` holds at
// most `leave` bytes. The sound given goes on meanwhile: ffmpeg reads the
// two in step.
void VideoWriter::Feed(const Input& until, size_t leave, const std::function<bool()>& stop) {
  for (;;) {
    if (!Offer(picture_) || !Offer(sound_)) Failed(stop);
    if (until.held.size() - until.sent <= leave) return;
    if (stop()) Abandon();
    // ffmpeg says nothing but what went wrong. As it stops it waits for
    // the sound it was reading, which only comes once it takes the picture.
    if (Said(messages_) > 0) Failed(stop);
    pollfd p[2] = {{picture_.fd, short(picture_.sent < picture_.held.size() ? POLLOUT : 0), 0},
                   {sound_.fd, short(sound_.sent < sound_.held.size() ? POLLOUT : 0), 0}};
    poll(p, 2, 100);
  }
}

void VideoWriter::Close(Input& input) {
  if (input.fd >= 0) close(input.fd);
  input.fd = -1;
  input.held.clear();
  input.sent = 0;
}

// ffmpeg has failed: its inputs end, so that it does not wait for them as it
// stops, and it says why when it has.
void VideoWriter::Failed(const std::function<bool()>& stop) {
  Close(picture_);
  Close(sound_);
  const std::optional<int> status = WaitFor(pid_, stop);
  pid_ = -1;
  if (!status) Abandon();
  throw std::runtime_error(Failure(*status));
}

// One line for a failed ffmpeg: the system's reason when it could not write
// the file (a full disk, the file size limit, a missing folder), else its
// own last word.
std::string VideoWriter::Failure(int status) const {
  const std::string cannot = "cannot write " + path_ + ": ";
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) return cannot + std::strerror(EFBIG);
  const std::string said = LastWords(messages_);
  for (int error : {ENOSPC, EDQUOT, EFBIG, EIO, EROFS, EACCES, ENOENT, ENOTDIR, EISDIR})
    if (said.find(std::strerror(error)) != std::string::npos) return cannot + std::strerror(error);
  std::string last = said.substr(said.find_last_of('\n') + 1);
  Replace(last, "file:" + part_, path_);
  Replace(last, part_, path_);
  if (last.empty() && WIFSIGNALED(status)) last = strsignal(WTERMSIG(status));
  return "ffmpeg could not write " + path_ + (last.empty() ? "" : ": " + last);
}

void VideoWriter::Frame(const uint8_t* rgb) {
  // The sound of a frame comes before it. A show that has given none by its
  // second frame has no sound card: the sound ends there, as ffmpeg would
  // take no more of the picture while it waits for it.
  if (frames_ == 1 && !soundGiven_) Close(sound_);
  picture_.held.insert(picture_.held.end(), rgb, rgb + FrameBytes);
  ++frames_;
  // After one Ctrl-C ffmpeg is still waited for, as the frames in hand
  // belong to the shorter video; after a second, a SIGTERM or a SIGHUP it
  // is not.
  Feed(picture_, HeldFrames * FrameBytes, StopNow);
}

void VideoWriter::Sound(const int16_t* samples, size_t frames) {
  if (sound_.fd < 0) return;
  soundGiven_ = true;
  const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
  sound_.held.insert(sound_.held.end(), bytes, bytes + frames * 4);
  if (!Offer(sound_)) Failed(StopNow);
}

void VideoWriter::Finish() {
  // Any interrupt from here on stops at once.
  const int interrupts = InterruptCount();
  const auto stop = [interrupts] { return StopNow() || InterruptCount() != interrupts; };
  if (StopNow()) Abandon();
  Feed(picture_, 0, stop);
  Close(picture_);
  Feed(sound_, 0, stop);
  Close(sound_);
  const std::optional<int> status = WaitFor(pid_, stop);
  pid_ = -1;
  if (!status) Abandon();
  if (!Succeeded(*status)) throw std::runtime_error(Failure(*status));
  if (std::rename(part_.c_str(), path_.c_str()) != 0)
    throw std::runtime_error("cannot write " + path_ + ": " + std::strerror(errno));
}

}  // namespace host
