#include "host/signals.h"

#include <csignal>

namespace host {

namespace {
volatile std::sig_atomic_t Flag = 0;
extern "C" void OnSignal(int) { Flag = 1; }
}  // namespace

void CatchInterrupts() {
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

bool Interrupted() { return Flag != 0; }

}  // namespace host
