#include "machine/errors.h"

#include <csignal>

#include "machine/interrupts.h"
#include "machine/state.h"

namespace machine {

namespace {
volatile std::sig_atomic_t StopFlag = 0;
bool StopDelivered = false;
RunErrorExit Last{0, {}};
SNAPSHOT_EXEMPT(StopFlag, "the host's stop request, which survives a restore");
SNAPSHOT_EXEMPT(Last, "the last run-time error's report, for the host");
// The early end, once it came, is the show's; a stop request is the
// host's and survives a restore.
SNAPSHOT_STATE(StopDelivered);
}  // namespace

void RunError(int code, std::string detail) {
  Last = RunErrorExit{code, std::move(detail)};
  throw Last;
}

const RunErrorExit& LastRunError() { return Last; }

void RequestStop() { StopFlag = 1; }
bool StopRequested() { return StopFlag != 0; }

void EndEarly() {
  StopDelivered = true;
  throw EarlyEnd{};
}

void CheckStop() {
  if (StopFlag && !StopDelivered && !InHardwareInterrupt()) EndEarly();
}

void ResetStop() {
  StopFlag = 0;
  StopDelivered = false;
}

std::string RunErrorLine(const RunErrorExit& e) {
  std::string line = "Runtime error " + std::to_string(e.code);
  if (!e.detail.empty()) line += ": " + e.detail;
  return line;
}

}  // namespace machine
