#include "host/signals.h"

#include <csignal>

#include "machine/errors.h"

namespace host {

namespace {
volatile std::sig_atomic_t Flag = 0;

// The first signal asks the emulated PC to end the show at its next step;
// a second one, for a program that no longer gets there, ends the process.
extern "C" void OnSignal(int signal) {
  if (Flag) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  Flag = 1;
  machine::RequestStop();
}
}  // namespace

void CatchInterrupts() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

bool Interrupted() { return Flag != 0; }

}  // namespace host
