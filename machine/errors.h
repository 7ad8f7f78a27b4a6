// How the emulated program ends before its normal end.
#pragma once
#include <string>

namespace machine {

// A run-time error: the program ends at once with this number as exit code.
struct RunErrorExit {
  int code;
  std::string detail;
};

// The user or the host ended the show early (window closed, Esc, --until).
struct EarlyEnd {};

// The host leaves this run of the show to run it again from elsewhere (a
// seek): the program stops where it is, nothing of its closing runs, and
// the host that threw it catches it. A host may throw it from ShowFrame,
// WaitUntil and Poll (machine/host.h).
struct Replay {};

[[noreturn]] void RunError(int code, std::string detail = {});

// The last run-time error raised, for a host that must report it itself
// (when the console could not show it).
const RunErrorExit& LastRunError();

// Ends the show early. However it comes, it comes once: the closing that
// follows runs undisturbed by stop requests.
[[noreturn]] void EndEarly();

// Asks the program to end early (Ctrl-C): at its next wait or port access
// outside an interrupt handler it meets EarlyEnd. Safe to call from a signal
// handler.
void RequestStop();
bool StopRequested();
void CheckStop();
void ResetStop();

// The report line the console shows for a run-time error.
std::string RunErrorLine(const RunErrorExit& e);

}  // namespace machine
