#include "host/signals.h"

#include <csignal>

#include "machine/errors.h"

namespace host {

namespace {
volatile std::sig_atomic_t Count = 0;

// The first signal asks the emulated PC to end the show at its next wait or
// port access; the video's joining pass looks at the count for a second one.
extern "C" void OnSignal(int) {
  Count = Count + 1;
  machine::RequestStop();
}
}  // namespace

void CatchInterrupts() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

bool Interrupted() { return Count != 0; }
int InterruptCount() { return Count; }

}  // namespace host
