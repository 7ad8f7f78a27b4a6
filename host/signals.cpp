#include "host/signals.h"

#include <csignal>

namespace host {

namespace {
volatile std::sig_atomic_t Count = 0;
extern "C" void OnSignal(int) { Count = Count + 1; }
}  // namespace

void CatchInterrupts() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

bool Interrupted() { return Count != 0; }
int InterruptCount() { return Count; }

}  // namespace host
