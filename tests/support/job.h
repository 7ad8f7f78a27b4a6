// A program run from a test as a foreground job of its own, for tests that
// send it signals: a shell puts each job in a process group, and Ctrl-C or a
// closed terminal signals the whole group.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class Job {
 public:
  // Runs argv with its standard error into errFile (its standard output
  // goes nowhere) and, when pathFirst is given, that folder first on PATH.
  Job(const std::vector<std::string>& argv, const std::string& errFile, const std::string& pathFirst = "")
      : errFile_(errFile) {
    std::string path = pathFirst.empty() ? "" : pathFirst + ":" + std::getenv("PATH");
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      if (!path.empty()) setenv("PATH", path.c_str(), 1);
      const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~Job() {
    if (pid_ > 0 && !ended_) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  bool Started() const { return pid_ > 0; }

  // Waits (up to 10 s) until the program sleeps in a system call, as it does
  // when it blocks; false if it never does.
  bool WaitUntilBlocked() const {
    for (int i = 0; i < 1000; ++i) {
      std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
      const std::string text((std::istreambuf_iterator<char>(stat)), {});
      const size_t name = text.rfind(')');   // the state follows the command's name
      if (name != std::string::npos && name + 2 < text.size() && text[name + 2] == 'S') return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  void Signal(int signal) const { kill(-pid_, signal); }

  // The exit code, or -1 when the program was killed by a signal or did not
  // end within the limit (it is killed then).
  int Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        ended_ = true;
        return -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Err() const {
    std::ifstream in(errFile_);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::string errFile_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

}  // namespace testsupport
