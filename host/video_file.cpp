#include "host/video_file.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "host/frame.h"

extern char** environ;

namespace host {

namespace {

// Runs ffmpeg with these arguments (no shell), its standard input a pipe when
// wanted. Returns the child's pid.
int Spawn(const std::vector<std::string>& args, int* stdinPipe) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (stdinPipe) {
    if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe for ffmpeg");
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (stdinPipe) {
    close(fds[0]);
    *stdinPipe = fds[1];
  }
  if (rc != 0) {
    if (stdinPipe) close(fds[1]);
    throw std::runtime_error("cannot run ffmpeg, which --video needs");
  }
  return pid;
}

bool Succeeded(int pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

VideoWriter::VideoWriter(const std::string& path)
    : path_(path), picturePart_(path + ".picture.mkv.part"), soundPart_(path + ".sound.wav.part") {
  signal(SIGPIPE, SIG_IGN);   // a failing ffmpeg shows as a write error instead
  sound_ = std::make_unique<WavWriter>(soundPart_, 44100);
  // "file:" keeps a name that starts with "-" from reading as an option.
  pid_ = Spawn({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "rawvideo", "-pixel_format",
                "rgb24", "-video_size", "320x200", "-framerate", "70", "-i", "pipe:0", "-vf",
                "scale=1600:1200:flags=neighbor", "-c:v", "libx264", "-preset", "veryfast", "-crf", "16", "-pix_fmt",
                "yuv420p", "-f", "matroska", "file:" + picturePart_},
               &pipe_);
}

VideoWriter::~VideoWriter() {
  if (pipe_ >= 0) close(pipe_);
  if (pid_ > 0) Succeeded(pid_);
  std::remove(picturePart_.c_str());
  std::remove(soundPart_.c_str());
}

void VideoWriter::Frame(const uint8_t* rgb) {
  size_t left = size_t(FramePixels) * 3;
  while (left > 0) {
    const ssize_t n = write(pipe_, rgb, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("ffmpeg stopped taking frames");
    rgb += n;
    left -= size_t(n);
  }
}

void VideoWriter::Finish() {
  close(pipe_);
  pipe_ = -1;
  const bool pictureOk = Succeeded(pid_);
  pid_ = -1;
  sound_->Close();
  if (!pictureOk) throw std::runtime_error("ffmpeg could not encode the video");
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-i",
                                   "file:" + picturePart_, "-i", "file:" + soundPart_, "-map", "0:v", "-map", "1:a",
                                   "-c:v", "copy", "-c:a", "aac", "-b:a", "192k"};
  if (EndsWith(path_, ".mp4") || EndsWith(path_, ".mov")) {
    args.push_back("-movflags");
    args.push_back("+faststart");
  }
  args.push_back("file:" + path_);
  if (!Succeeded(Spawn(args, nullptr))) throw std::runtime_error("ffmpeg could not write " + path_);
}

}  // namespace host
