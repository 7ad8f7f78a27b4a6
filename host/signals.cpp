#include "host/signals.h"

#include <pthread.h>

#include <csignal>

#include "machine/errors.h"

namespace host {

namespace {
volatile std::sig_atomic_t Count = 0;
volatile std::sig_atomic_t Urgent = 0;

constexpr int Interrupts[] = {SIGINT, SIGTERM, SIGHUP};

// The first signal asks the emulated PC to end the show at its next wait or
// port access; the video, finishing, looks at the count for a second one.
extern "C" void OnSignal(int signal) {
  Count = Count + 1;
  if (signal != SIGINT) Urgent = 1;
  machine::RequestStop();
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;   // no SA_RESTART: a blocked call returns
  sigaction(signal, &action, nullptr);
}
}  // namespace

void CatchInterrupts() {
  for (int s : Interrupts) Handle(s, OnSignal);
  Handle(SIGXFSZ, SIG_IGN);
  Handle(SIGPIPE, SIG_IGN);
}

bool Interrupted() { return Count != 0; }
int InterruptCount() { return Count; }
bool StopNow() { return Urgent != 0 || Count > 1; }

std::thread StartWorkerThread(std::function<void()> work) {
  sigset_t held, before;
  sigemptyset(&held);
  for (int s : Interrupts) sigaddset(&held, s);
  pthread_sigmask(SIG_BLOCK, &held, &before);   // the new thread inherits the mask
  try {
    std::thread t(std::move(work));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return t;
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

}  // namespace host
