// Every global that the intro's and the machine's libraries can write is in
// the snapshot: the writable data symbols that nm lists are checked against
// the parts registered with SNAPSHOT_STATE and SNAPSHOT_CODED. A global
// added without a registration fails here by name. Constants (constexpr
// tables and the like) sit in read-only sections and are not state.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/state.h"
#include "state_libraries.h"   // NM_PROGRAM and StateLibraries, from the build

namespace {

// The machine's globals that are not the show's, and why.
const std::map<std::string, std::string> NotState = {
    {"NullHost", "the host's"},
    {"TheHost", "the host's"},
    {"TheMonitor", "the host's"},
    {"Audio", "the card's output to the clock, fitted with the card"},
    {"AudioBuffer", "scratch, emptied before each use"},
    {"Keys", "scratch, emptied before each use"},
    {"Devices", "the bus: each device's part puts the device back on it"},
    {"Directory", "the host's: where the object files are"},
    {"StopFlag", "the host's stop request, which survives a restore"},
    {"Last", "the last run-time error's report, for the host"},
    {"Segments", "read-only copies of the program image, made once"},
    {"p", "the default palette, a constant made once"},
    {"Pan", "the pan law, a constant made once"},
    {"avx2", "what the processor can do"},
    {"Mixing", "the host's mixing switch"},
    {"MutedVoices", "the host's mute switches"},
    {"KeptOutputs", "the voices whose own output the host wants"},
    {"None", "the own output of a card not fitted: nothing, a constant"},
    {"LatestMemory", "which copy of card memory snapshots share"},
    {"parts", "the list of the parts itself"},
    {"layout", "the snapshot's layout, a constant made once"},
    {"total", "the plain parts' size, a constant made once"},
};

// The output of a program run with these arguments (no shell in between).
std::string Output(const std::vector<std::string>& argv) {
  int ends[2];
  if (::pipe(ends) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[0]);
    ::close(ends[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    _exit(127);
  }
  ::close(ends[1]);
  std::string out;
  char buffer[65536];
  for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
  ::close(ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string();
}

std::string Trimmed(std::string_view s) {
  const size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
  return a == std::string_view::npos ? std::string() : std::string(s.substr(a, b - a + 1));
}

// "over_picture::AngleA", "machine::(anonymous namespace)::Vga" and a part
// registered inside its namespace all come down to the last name, without
// an ABI tag ("Directory[abi:cxx11]").
std::string ShortName(std::string_view name) {
  if (const size_t tag = name.find("[abi:"); tag != std::string_view::npos) name = name.substr(0, tag);
  const size_t at = name.rfind("::");
  return std::string(at == std::string_view::npos ? name : name.substr(at + 2));
}

struct Symbol {
  std::string name, library;
};

// The data objects in writable sections, from nm's System V listing
// (name|value|class|type|size|line|section).
std::vector<Symbol> WritableObjects(const std::string& library) {
  std::vector<Symbol> symbols;
  const std::string listing = Output({NM_PROGRAM, "--format=sysv", "--demangle", library});
  EXPECT_NE(listing, "") << "nm could not list " << library;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '|');) fields.push_back(Trimmed(f));
    if (fields.size() < 7 || fields[3] != "OBJECT") continue;
    const std::string& section = fields[6];
    const bool writable = (section.starts_with(".bss") || section.starts_with(".data")) &&
                          !section.starts_with(".data.rel.ro");
    const std::string& name = fields[0];
    // The compiler's own (exception tables' references, the guards of
    // function statics, AddressSanitizer's markers) and the registrations
    // themselves.
    if (!writable || name.starts_with("DW.ref.") || name.starts_with("guard variable for ") ||
        name.starts_with("__odr_asan") || ShortName(name).starts_with("SnapshotRegistration"))
      continue;
    symbols.push_back({name, library});
  }
  return symbols;
}

TEST(SnapshotCoverage, EveryWritableGlobalIsAPartOfTheSnapshot) {
  std::multiset<std::string> parts;
  for (const machine::StatePart& part : machine::StateParts()) parts.insert(ShortName(part.name));
  ASSERT_GT(parts.size(), 100u);

  size_t seen = 0;
  for (const std::string library : StateLibraries) {
    const std::vector<Symbol> symbols = WritableObjects(library);
    const bool isMachine = library.ends_with("libmachine.a");
    for (const Symbol& s : symbols) {
      ++seen;
      const std::string name = ShortName(s.name);
      if (isMachine && NotState.count(name)) continue;
      const auto part = parts.find(name);
      if (part == parts.end()) {
        ADD_FAILURE() << s.name << " (" << s.library << ") is in no snapshot: register it where it is defined "
                      << "(SNAPSHOT_STATE or SNAPSHOT_CODED)";
        continue;
      }
      parts.erase(part);
    }
  }
  EXPECT_GT(seen, 100u);
  for (const std::string& name : parts) ADD_FAILURE() << "the part " << name << " names no global of the libraries";
}

}  // namespace
