// Running programs from tests as a shell with job control runs a command:
// argv as it is (no shell, so no quoting), in a process group of its own,
// with the environment, working folder, standard streams, limits and
// descriptors the test gives; waited for with a time limit (its group killed
// when that passes), its exit and what it wrote coming back. With a
// terminal, the program runs on a pseudo-terminal of its own, its
// controlling terminal, in the terminal's foreground: the test types keys,
// reads the screen (standard output and error together, with CR LF line
// ends) and looks at the terminal's settings.
//
// Between the test and the program stands a small shell, a forked copy of
// the test: it leads the program's session, reports each change of the
// program's state (stopped, continued, ended), does what bg does and kills
// whatever the program leaves behind in its group. A program stopped by
// Ctrl-Z needs a parent in its own session, as a shell is; the test process
// cannot be one.
//
// Output is read while the test waits on the program (Wait, WaitFor,
// NextState, WaitUntilBlocked...): a program that writes more than a pipe
// holds meanwhile waits for the test.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/files.h"

namespace testsupport {

// A descriptor closed when it goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  OwnedFd& operator=(OwnedFd&& o) noexcept {
    Reset(std::exchange(o.fd_, -1));
    return *this;
  }
  ~OwnedFd() { Reset(); }
  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct PipeEnds {
  OwnedFd read, write;
};

// A pipe whose ends no program inherits unless it is given one.
inline PipeEnds Pipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe: " + std::string(std::strerror(errno)));
  return {OwnedFd(fds[0]), OwnedFd(fds[1])};
}

// Where a standard stream of the program comes from or goes.
class Stream {
 public:
  // Standard input /dev/null, output and error captured; with a terminal,
  // all three the terminal.
  Stream() = default;
  static Stream Null() { return Stream(Kind::Null); }
  static Stream Capture() { return Stream(Kind::Capture); }   // output and error: into the result
  static Stream Inherit() { return Stream(Kind::Inherit); }   // the test's own
  // Input: read from the file; output and error: the file made or emptied.
  static Stream File(const std::filesystem::path& path) { return Stream(Kind::File, path.string()); }
  static Stream Text(std::string text) { return Stream(Kind::Text, std::move(text)); }   // input, through a pipe
  static Stream Descriptor(int fd) { return Stream(Kind::Descriptor, "", fd); }        // the test's, left open

 private:
  friend class Program;
  enum class Kind { Default, Null, Capture, Inherit, File, Text, Descriptor };
  explicit Stream(Kind kind, std::string value = "", int fd = -1) : kind_(kind), value_(std::move(value)), fd_(fd) {}
  Kind kind_ = Kind::Default;
  std::string value_;   // File: the path; Text: what the program reads
  int fd_ = -1;
};

// Every member has a default, so that a test names only those it needs:
// RunProgram({.argv = {"ffprobe", file}, .dir = folder}).
struct Command {
  std::vector<std::string> argv = {};   // argv[0]: a path, or a name looked up on the test's PATH
  // On top of the test's environment: set to the value, or without one, dropped.
  std::map<std::string, std::optional<std::string>> env = {};
  std::filesystem::path dir = {};   // where it runs; empty: where the test runs
  Stream in = {}, out = {}, err = {};
  bool terminal = false;                             // on a pseudo-terminal of its own
  std::vector<std::pair<int, int>> keep = {};        // {the test's descriptor, its number (above 2) in the program}
  std::vector<std::pair<int, rlim_t>> limits = {};   // {resource, value}: setrlimit's soft and hard limit
};

struct Result {
  int code = -1;           // the exit code; -1 when a signal ended the program
  int signal = 0;          // the signal that ended it, or 0
  bool timedOut = false;   // still running at the time limit, and killed then
  std::string out, err;    // what it wrote to streams captured; on a terminal, the screen is out
};

// Where a program of that name is: the name itself when it holds a '/',
// else the first executable file of that name on the PATH; empty if none.
inline std::string FindOnPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "";
  for (size_t from = 0;;) {
    const size_t end = dirs.find(':', from);
    const std::string dir = dirs.substr(from, end - from);
    const std::string file = (dir.empty() ? "." : dir) + "/" + name;
    if (access(file.c_str(), X_OK) == 0 && !std::filesystem::is_directory(file)) return file;
    if (end == std::string::npos) return "";
    from = end + 1;
  }
}

// argv as one line for messages, the words that need it in quotes.
inline std::string CommandLine(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& word : argv) {
    if (!line.empty()) line += ' ';
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                "0123456789-_=+/.,:@%") == std::string::npos;
    line += plain ? word : "'" + word + "'";
  }
  return line;
}

class Program {
 public:
  static constexpr double Limit = 300;   // seconds a run may take unless the test says otherwise

  explicit Program(const Command& command) { Start(command); }
  ~Program() {
    if (shell_ <= 0) return;
    commands_.Reset();   // the shell kills the program if it still runs, and ends
    waitpid(shell_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // To its process group, as a shell signals a job.
  void Signal(int signal) const { kill(-pid_, signal); }

  // Until it sleeps in a system call, as it does when it blocks; false if
  // it does not within that many seconds.
  bool WaitUntilBlocked(double seconds = 10) {
    const auto until = Clock::now() + Seconds(seconds);
    for (;;) {
      const std::string stat = ReadText("/proc/" + std::to_string(pid_) + "/stat");
      const size_t name = stat.rfind(')');   // the state follows the command's name
      if (name != std::string::npos && name + 2 < stat.size() && stat[name + 2] == 'S') return true;
      if (Clock::now() >= until) return false;
      Pump(10);
    }
  }

  // The next change of its state (stopped, continued, ended) as a wait
  // status; false after that many seconds without one.
  bool NextState(int& status, double seconds) {
    const auto until = Clock::now() + Seconds(seconds);
    while (states_.empty()) {
      if (Clock::now() >= until || !events_) return false;
      Pump(10);
    }
    status = states_.front();
    states_.pop_front();
    return true;
  }

  // Its end, and all it wrote; its group is killed when it runs past the
  // time limit.
  Result Wait(double seconds = Limit) {
    const auto until = Clock::now() + Seconds(seconds);
    while (!end_ && events_) {
      if (Clock::now() >= until && !timedOut_) {
        timedOut_ = true;
        kill(-pid_, SIGKILL);
      }
      Pump(10);
    }
    input_.Reset();
    // What it wrote is in the pipes, and the shell has killed what else
    // could write there: they close now.
    const auto drained = std::max(until, Clock::now() + std::chrono::seconds(1));
    while ((output_ || error_ || screenOpen_) && Clock::now() < drained) Pump(10);
    if (shell_ > 0) waitpid(shell_, nullptr, 0);
    shell_ = -1;
    Result r;
    if (end_ && WIFEXITED(*end_)) r.code = WEXITSTATUS(*end_);
    if (end_ && WIFSIGNALED(*end_)) r.signal = WTERMSIG(*end_);
    r.timedOut = timedOut_;
    r.out = out_;
    r.err = err_;
    return r;
  }

  // With a terminal: keys typed on it, what it shows so far (or with
  // output captured, what came so far), the terminal's settings.
  void Type(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t n = write(master_.Get(), keys.data(), keys.size());
      if (n <= 0) return;
      keys.remove_prefix(size_t(n));
    }
  }
  const std::string& Screen() {
    Pump(0);
    return out_;
  }
  // Reads until text shows at or after from, for up to that many seconds;
  // its place, or npos.
  size_t WaitFor(const std::string& text, double seconds, size_t from = 0) {
    const auto until = Clock::now() + Seconds(seconds);
    for (;;) {
      const size_t at = out_.find(text, from);
      if (at != std::string::npos || Clock::now() >= until) return at;
      Pump(10);
    }
  }
  // Reads for that long, whatever comes.
  void Read(double seconds) {
    const auto until = Clock::now() + Seconds(seconds);
    while (Clock::now() < until) Pump(10);
  }
  // The settings before the program ran, and now (also after its end).
  termios Original() const { return original_; }
  termios Settings() const {
    termios t{};
    tcgetattr(master_.Get(), &t);
    return t;
  }
  bool WaitForSettings(const std::function<bool(const termios&)>& test, double seconds) {
    const auto until = Clock::now() + Seconds(seconds);
    while (!test(Settings())) {
      if (Clock::now() >= until) return false;
      Pump(10);
    }
    return true;
  }
  // What a shell's bg does to a stopped job: the terminal back to the
  // shell, the program going on behind it.
  void ContinueInBackground() { (void)!write(commands_.Get(), "b", 1); }

 private:
  using Clock = std::chrono::steady_clock;
  static std::chrono::milliseconds Seconds(double s) { return std::chrono::milliseconds(int64_t(s * 1000)); }

  // What the two children need, made before the first fork: after it, a
  // forked copy of a process may only make calls safe in a signal handler.
  struct Launch {
    const char* path;
    char* const* argv;
    char* const* envp;
    const char* dir;   // or nullptr
    int streams[3];    // to put in place of 0, 1 and 2, or -1 to leave
    const std::vector<std::pair<int, int>>* keep;
    const std::vector<std::pair<int, rlim_t>>* limits;
    const std::vector<int>* programFds;   // open in the program, above 2, sorted
    int terminal, go[2], events, commands, exec;
  };

  void Start(const Command& c) {
    if (c.argv.empty()) throw std::invalid_argument("no program to run");
    const std::string path = FindOnPath(c.argv[0]);
    if (path.empty()) throw std::runtime_error("no " + c.argv[0] + " on the PATH");
    std::vector<std::string> words = c.argv, env = Environment(c.env);
    std::vector<char*> argv = Pointers(words), envp = Pointers(env);

    OwnedFd slave;
    if (c.terminal) {
      master_.Reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
      if (!master_ || grantpt(master_.Get()) != 0 || unlockpt(master_.Get()) != 0)
        throw std::runtime_error("no pseudo-terminal");
      slave.Reset(open(ptsname(master_.Get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
      if (!slave) throw std::runtime_error("no pseudo-terminal");
      tcgetattr(slave.Get(), &original_);
      screenOpen_ = true;
    }
    std::vector<OwnedFd> programEnds;   // closed here once the children have them
    const int streams[3] = {Place(0, c.in, slave, programEnds), Place(1, c.out, slave, programEnds),
                            Place(2, c.err, slave, programEnds)};
    PipeEnds go = Pipe(), events = Pipe(), commands = Pipe(), exec = Pipe();
    std::vector<int> programFds = {exec.write.Get()};
    for (const auto& [from, to] : c.keep) programFds.push_back(to);
    std::sort(programFds.begin(), programFds.end());
    const Launch launch{path.c_str(), argv.data(), envp.data(), c.dir.empty() ? nullptr : c.dir.c_str(),
                        {streams[0], streams[1], streams[2]}, &c.keep, &c.limits, &programFds,
                        slave ? slave.Get() : -1, {go.read.Get(), go.write.Get()}, events.write.Get(),
                        commands.read.Get(), exec.write.Get()};
    shell_ = fork();
    if (shell_ < 0) throw std::runtime_error("no fork: " + std::string(std::strerror(errno)));
    if (shell_ == 0) RunShell(launch);
    // Only the children hold their ends now, so that the pipes close with them.
    programEnds.clear();
    slave.Reset();
    events.write.Reset();
    exec.write.Reset();
    events_ = std::move(events.read);
    commands_ = std::move(commands.write);
    if (read(events_.Get(), &pid_, sizeof pid_) != sizeof pid_) {
      waitpid(std::exchange(shell_, -1), nullptr, 0);
      throw std::runtime_error("the program could not be started");
    }
    int error = 0;
    if (read(exec.read.Get(), &error, sizeof error) == sizeof error) {
      Wait();
      throw std::runtime_error("cannot run " + path + ": " + std::strerror(error));
    }
  }

  // The descriptor the program gets as standard stream n, or -1 for the
  // test's own; the other end of a pipe stays here.
  int Place(int n, const Stream& s, const OwnedFd& terminal, std::vector<OwnedFd>& programEnds) {
    auto theirs = [&](OwnedFd fd) {
      if (!fd) throw std::runtime_error("cannot open " + s.value_ + ": " + std::strerror(errno));
      programEnds.push_back(std::move(fd));
      return programEnds.back().Get();
    };
    using Kind = Stream::Kind;
    Kind kind = s.kind_;
    if (kind == Kind::Default && terminal) return terminal.Get();
    if (kind == Kind::Default) kind = n == 0 ? Kind::Null : Kind::Capture;
    if ((n == 0 && kind == Kind::Capture) || (n > 0 && kind == Kind::Text))
      throw std::invalid_argument("standard input takes text, output and error are captured");
    switch (kind) {
      case Kind::Inherit:
        return -1;
      case Kind::Descriptor:
        return s.fd_;
      case Kind::Null:
        return theirs(OwnedFd(open("/dev/null", O_RDWR | O_CLOEXEC)));
      case Kind::File:
        return theirs(OwnedFd(n == 0 ? open(s.value_.c_str(), O_RDONLY | O_CLOEXEC)
                                     : open(s.value_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)));
      case Kind::Text: {
        PipeEnds p = Pipe();
        fcntl(p.write.Get(), F_SETFL, O_NONBLOCK);
        input_ = std::move(p.write);
        inputText_ = s.value_;
        // A program that stops reading its input must not end the test; the
        // program itself starts with the signal's default action.
        signal(SIGPIPE, SIG_IGN);
        return theirs(std::move(p.read));
      }
      default: {   // captured
        PipeEnds p = Pipe();
        (n == 1 ? output_ : error_) = std::move(p.read);
        return theirs(std::move(p.write));
      }
    }
  }

  static std::vector<std::string> Environment(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!changes.count(entry.substr(0, entry.find('=')))) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
      if (value) env.push_back(name + "=" + *value);
    return env;
  }

  static std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> p;
    for (std::string& w : words) p.push_back(w.data());
    p.push_back(nullptr);
    return p;
  }

  // Closes every descriptor from 3 up but those kept (sorted, above 2).
  static void CloseAllBut(const int* kept, size_t count) {
    unsigned from = 3;
    for (size_t i = 0; i < count; ++i) {
      const unsigned fd = unsigned(kept[i]);
      if (fd > from) close_range(from, fd - 1, 0);
      from = std::max(from, fd + 1);
    }
    close_range(from, ~0u, 0);
  }

  // Gives the program fd as descriptor number to, open through the exec.
  static void Put(int fd, int to) {
    if (fd == to)
      fcntl(to, F_SETFD, 0);
    else
      dup2(fd, to);   // the copy is not closed on exec
  }

  [[noreturn]] static void RunShell(const Launch& l) {
    setsid();
    if (l.terminal >= 0) ioctl(l.terminal, TIOCSCTTY, 0);
    const pid_t program = fork();
    if (program < 0) _exit(127);
    if (program == 0) ExecProgram(l);
    setpgid(program, program);
    if (l.terminal >= 0) tcsetpgrp(l.terminal, program);
    (void)!write(l.go[1], "g", 1);
    (void)!write(l.events, &program, sizeof program);
    int mine[] = {l.events, l.commands, l.terminal};
    std::sort(std::begin(mine), std::end(mine));
    const int* first = std::upper_bound(std::begin(mine), std::end(mine), 2);
    CloseAllBut(first, size_t(std::end(mine) - first));
    bool testThere = true;
    for (;;) {
      siginfo_t info{};
      if (waitid(P_PID, id_t(program), &info, WEXITED | WSTOPPED | WCONTINUED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == program) {
        const bool ended = info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED;
        if (ended) kill(-program, SIGKILL);   // what it left in its group, while the group is still its own
        int status = 0;
        if (waitpid(program, &status, WUNTRACED | WCONTINUED) == program)
          (void)!write(l.events, &status, sizeof status);
        if (ended) _exit(0);
        continue;
      }
      if (!testThere) {
        poll(nullptr, 0, 5);
        continue;
      }
      pollfd p{l.commands, POLLIN, 0};
      char command;
      if (poll(&p, 1, 5) <= 0) continue;
      if (read(l.commands, &command, 1) != 1) {   // the test is done with the program
        testThere = false;
        kill(-program, SIGKILL);
      } else if (l.terminal >= 0) {   // bg
        sigset_t ttou, old;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        sigprocmask(SIG_BLOCK, &ttou, &old);
        tcsetpgrp(l.terminal, getpgrp());
        sigprocmask(SIG_SETMASK, &old, nullptr);
        kill(-program, SIGCONT);
      }
    }
  }

  [[noreturn]] static void ExecProgram(const Launch& l) {
    setpgid(0, 0);
    char go;
    (void)!read(l.go[0], &go, 1);   // in the terminal's foreground by then
    for (int n = 0; n < 3; ++n)
      if (l.streams[n] >= 0) Put(l.streams[n], n);
    for (const auto& [from, to] : *l.keep) Put(from, to);
    for (const auto& [resource, value] : *l.limits) {
      const rlimit limit{value, value};
      setrlimit(resource, &limit);
    }
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s) sigaction(s, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!l.dir || chdir(l.dir) == 0) {
      CloseAllBut(l.programFds->data(), l.programFds->size());
      execve(l.path, l.argv, l.envp);
    }
    const int error = errno;
    (void)!write(l.exec, &error, sizeof error);
    _exit(127);
  }

  // Moves what is ready (output into the strings, the input's text to the
  // program, changes of state into states_), waiting up to waitMs for it.
  void Pump(int waitMs) {
    pollfd p[5];
    int which[5], count = 0;
    auto watch = [&](int fd, short events, int what) {
      if (fd >= 0) p[count] = {fd, events, 0}, which[count++] = what;
    };
    watch(output_.Get(), POLLIN, 0);
    watch(error_.Get(), POLLIN, 1);
    watch(screenOpen_ ? master_.Get() : -1, POLLIN, 2);
    watch(input_.Get(), POLLOUT, 3);
    watch(events_.Get(), POLLIN, 4);
    if (poll(p, nfds_t(count), waitMs) <= 0) return;
    char buf[65536];
    for (int i = 0; i < count; ++i) {
      if (!p[i].revents) continue;
      if (which[i] == 3) {
        const ssize_t n = write(p[i].fd, inputText_.data() + inputSent_, inputText_.size() - inputSent_);
        if (n > 0) inputSent_ += size_t(n);
        if (n < 0 || inputSent_ == inputText_.size()) input_.Reset();
      } else if (which[i] == 4) {
        int status = 0;
        if (read(p[i].fd, &status, sizeof status) != sizeof status) {
          events_.Reset();
          continue;
        }
        states_.push_back(status);
        if (WIFEXITED(status) || WIFSIGNALED(status)) end_ = status;
      } else {
        const ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n > 0) (which[i] == 1 ? err_ : out_).append(buf, size_t(n));
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (which[i] == 0) output_.Reset();
        if (which[i] == 1) error_.Reset();
        if (which[i] == 2) screenOpen_ = false;   // nothing holds the terminal any more
      }
    }
  }

  pid_t shell_ = -1, pid_ = -1;
  OwnedFd events_, commands_, output_, error_, input_, master_;
  std::string out_, err_, inputText_;
  size_t inputSent_ = 0;
  bool screenOpen_ = false, timedOut_ = false;
  std::optional<int> end_;   // the wait status it ended with
  std::deque<int> states_;
  termios original_{};
};

// Runs the program to its end.
inline Result RunProgram(const Command& command, double seconds = Program::Limit) {
  return Program(command).Wait(seconds);
}

// The terminal's settings that a program may change and must put back.
inline bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Keys one at a time: no line editing, no echo.
inline bool KeyByKey(const termios& t) { return !(t.c_lflag & (ICANON | ECHO)); }

}  // namespace testsupport
