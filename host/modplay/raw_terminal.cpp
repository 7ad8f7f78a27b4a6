#include "host/modplay/raw_terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <thread>

namespace host {

namespace {

// Shared with the signal handlers, set before they are installed.
termios Saved{}, Raw{};
volatile std::sig_atomic_t Active = 0;   // the keys are wanted
volatile std::sig_atomic_t Taken = 0;    // the terminal has our settings
volatile std::sig_atomic_t Continues = 0;
struct sigaction OldStop{}, OldContinue{}, OldQuit{};

// How long the rest of an escape sequence may take to arrive after its Esc.
constexpr int SequenceWaitMs = 30;

bool Foreground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// In the background the terminal is not ours to set (SIGTTOU would stop
// us), and not ours to set back either once it was given back.
void TakeTerminal() {
  if (Active && Foreground() && tcsetattr(STDIN_FILENO, TCSANOW, &Raw) == 0) Taken = 1;
}

void GiveTerminal() {
  if (Taken && tcsetattr(STDIN_FILENO, TCSANOW, &Saved) == 0) Taken = 0;
}

extern "C" void OnContinue(int) {
  const int e = errno;
  Continues = Continues + 1;
  TakeTerminal();
  errno = e;
}

void Install(int signal, void (*handler)(int), struct sigaction* old) {
  struct sigaction a{};
  a.sa_handler = handler;
  sigemptyset(&a.sa_mask);
  a.sa_flags = SA_RESTART;
  sigaction(signal, &a, old);
}

// The signal's own action, taken now, from inside its handler.
void ActAsByDefault(int signal) {
  Install(signal, SIG_DFL, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

// Ctrl-Z: the shell's settings back, then stopped as by default; once
// continued, the keys again (when that is in the foreground).
extern "C" void OnStop(int signal) {
  const int e = errno;
  GiveTerminal();
  ActAsByDefault(signal);
  Install(signal, OnStop, nullptr);
  TakeTerminal();
  errno = e;
}

// Ctrl-\: the settings back, then the default's core dump.
extern "C" void OnQuit(int signal) {
  GiveTerminal();
  ActAsByDefault(signal);
}

}  // namespace

unsigned ContinuedCount() { return unsigned(Continues); }

std::unique_ptr<RawTerminal> RawTerminal::Open() {
  if (Active || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &Saved) != 0) return nullptr;
  Raw = Saved;
  Raw.c_lflag &= tcflag_t(~(ICANON | ECHO | IEXTEN));
  Raw.c_cc[VMIN] = 0;   // a read returns what there is, at once
  Raw.c_cc[VTIME] = 0;
  Active = 1;
  Install(SIGTSTP, OnStop, &OldStop);
  Install(SIGCONT, OnContinue, &OldContinue);
  Install(SIGQUIT, OnQuit, &OldQuit);
  TakeTerminal();
  return std::unique_ptr<RawTerminal>(new RawTerminal);
}

// Taken out of the handlers' hands first, so that a SIGCONT now cannot set
// the keys again after the settings are back.
RawTerminal::~RawTerminal() {
  Active = 0;
  GiveTerminal();
  sigaction(SIGTSTP, &OldStop, nullptr);
  sigaction(SIGCONT, &OldContinue, nullptr);
  sigaction(SIGQUIT, &OldQuit, nullptr);
}

std::vector<Key> RawTerminal::Read(int waitMs) {
  std::vector<Key> keys;
  Take(waitMs, keys);
  while (decoder_.Waiting())
    if (!Take(SequenceWaitMs, keys)) decoder_.Expire(keys);
  return keys;
}

bool RawTerminal::Take(int waitMs, std::vector<Key>& keys) {
  const auto idle = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    return false;
  };
  if (!Foreground()) return idle();   // a read from the background would stop us
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, waitMs) <= 0) return false;
  char bytes[64];
  const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
  if (n <= 0) return idle();   // hung up: nothing more will come
  decoder_.Feed(std::string_view(bytes, size_t(n)), keys);
  return true;
}

}  // namespace host
