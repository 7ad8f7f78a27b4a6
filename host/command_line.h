// What the two programs' command lines share: one exit code for every usage
// error, one-line messages, and the checks of numbers.
#pragma once
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace host {

// The exit code of every usage error (EX_USAGE of sysexits): a code that
// means nothing else here.
constexpr int UsageError = 64;

// The most seconds a run can be given. The virtual clock counts 83.5 million
// units a second in 64 bits and must add run time on top: 31 years leave
// ample room.
constexpr double MaxSeconds = 1e9;

// Parses the command line. A value means: exit now with that code, 0 after
// --help or --version, UsageError after a one-line message. The help names
// each option's value and nothing of the parser's own notes (REQUIRED,
// Excludes:), which a manual page made from it would carry.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv);

// Prints a usage error as one line and gives UsageError.
int UsageFault(const std::string& message);

// A number of seconds, 0 or more, that the clock can hold.
CLI::Validator SecondsCheck();

}  // namespace host
