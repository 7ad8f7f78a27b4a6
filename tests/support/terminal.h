// A program run on a pseudo-terminal of its own, as a shell with job control
// runs it: in a process group of its own, in the terminal's foreground, so
// that Ctrl-C and Ctrl-Z typed there reach it as signals and it can be
// stopped and continued. The test types keys, reads what the program writes
// (standard output and error together, with CR LF line ends) and looks at
// the terminal's settings.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TerminalRun {
 public:
  // argv[0] is the program's path; env: extra NAME=VALUE entries.
  TerminalRun(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    int events[2], go[2], commands[2];
    if (terminal_ < 0 || pipe(events) != 0 || pipe(go) != 0 || pipe(commands) != 0)
      throw std::runtime_error("no pseudo-terminal");
    tcgetattr(terminal_, &original_);
    // The shell: leads the terminal's session, puts the program in the
    // foreground, reports what becomes of it and takes the command "bg".
    shell_ = fork();
    if (shell_ == 0) {
      close(events[0]);
      close(go[1]);
      close(commands[1]);
      setsid();
      ioctl(terminal_, TIOCSCTTY, 0);
      const pid_t program = fork();
      if (program == 0) {
        setpgid(0, 0);
        char ready;
        (void)!read(go[0], &ready, 1);   // in the foreground by then
        for (int fd = 0; fd < 3; ++fd) dup2(terminal_, fd);
        for (int fd : {master_, terminal_, events[1], go[0], commands[0]}) close(fd);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
      }
      setpgid(program, program);
      tcsetpgrp(terminal_, program);
      (void)!write(go[1], "g", 1);
      (void)!write(events[1], &program, sizeof program);
      for (;;) {
        int status;
        const pid_t changed = waitpid(program, &status, WUNTRACED | WCONTINUED | WNOHANG);
        if (changed < 0) _exit(1);
        if (changed == program) {
          (void)!write(events[1], &status, sizeof status);
          if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
          continue;
        }
        pollfd p{commands[0], POLLIN, 0};
        char command;
        if (poll(&p, 1, 5) > 0 && read(commands[0], &command, 1) == 1) {
          // bg: the terminal back to the shell, the program on behind it.
          sigset_t ttou, old;
          sigemptyset(&ttou);
          sigaddset(&ttou, SIGTTOU);
          sigprocmask(SIG_BLOCK, &ttou, &old);
          tcsetpgrp(terminal_, getpgrp());
          sigprocmask(SIG_SETMASK, &old, nullptr);
          kill(program, SIGCONT);
        }
      }
    }
    close(events[1]);
    close(go[0]);
    close(go[1]);
    close(commands[0]);
    events_ = events[0];
    commands_ = commands[1];
    if (read(events_, &program_, sizeof program_) != sizeof program_) throw std::runtime_error("no program");
  }

  ~TerminalRun() {
    if (!ended_) kill(program_, SIGKILL), kill(program_, SIGCONT);
    waitpid(shell_, nullptr, 0);
    close(events_);
    close(commands_);
    close(terminal_);
    close(master_);
  }

  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  void Type(std::string_view keys) { (void)!write(master_, keys.data(), keys.size()); }
  void Signal(int signal) { kill(program_, signal); }
  // What a shell's bg does to a stopped program: the terminal goes back to
  // the shell and the program goes on in the background.
  void ContinueInBackground() { (void)!write(commands_, "b", 1); }

  // Everything the program wrote so far.
  const std::string& Output() {
    Drain(0);
    return output_;
  }

  // Reads until text appears at or after from, for up to seconds; its
  // position, or npos.
  size_t WaitFor(const std::string& text, double seconds, size_t from = 0) {
    const auto until = Clock::now() + Seconds(seconds);
    for (;;) {
      const size_t at = output_.find(text, from);
      if (at != std::string::npos) return at;
      if (Clock::now() >= until) return std::string::npos;
      Drain(10);
    }
  }

  // Reads for that long, whatever comes.
  void Read(double seconds) {
    const auto until = Clock::now() + Seconds(seconds);
    while (Clock::now() < until) Drain(10);
  }

  termios Original() const { return original_; }
  termios Settings() const {
    termios t{};
    tcgetattr(terminal_, &t);
    return t;
  }
  // Until the settings pass the test, for up to seconds.
  bool WaitForSettings(const std::function<bool(const termios&)>& test, double seconds) {
    const auto until = Clock::now() + Seconds(seconds);
    while (!test(Settings())) {
      if (Clock::now() >= until) return false;
      Drain(10);
    }
    return true;
  }

  // The next change of the program's state (stopped, continued, ended), as
  // a wait status; false after seconds without one.
  bool NextState(int& status, double seconds) {
    const auto until = Clock::now() + Seconds(seconds);
    for (;;) {
      pollfd p{events_, POLLIN, 0};
      if (poll(&p, 1, 10) > 0 && read(events_, &status, sizeof status) == sizeof status) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) ended_ = true;
        return true;
      }
      Drain(0);
      if (Clock::now() >= until) return false;
    }
  }

  // The exit code once it has ended (its output read to the end), -1 when
  // killed by a signal, -2 when it is still running after seconds.
  int WaitExit(double seconds) {
    int status = 0;
    while (!ended_)
      if (!NextState(status, seconds)) return -2;
    Read(0.05);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  using Clock = std::chrono::steady_clock;
  static std::chrono::milliseconds Seconds(double s) { return std::chrono::milliseconds(int64_t(s * 1000)); }

  void Drain(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    char buf[4096];
    while (poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) return;
      output_.append(buf, size_t(n));
      waitMs = 0;
    }
  }

  int master_ = -1, terminal_ = -1, events_ = -1, commands_ = -1;
  pid_t shell_ = -1, program_ = -1;
  bool ended_ = false;
  termios original_{};
  std::string output_;
};

// The settings a program may change and must put back.
inline bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Keys one at a time: no line editing, no echo.
inline bool KeyByKey(const termios& t) { return !(t.c_lflag & (ICANON | ECHO)); }

}  // namespace testsupport
