// Every global that the intro's and the machine's libraries can write is in
// the snapshot: the writable data symbols that nm lists are checked against
// the parts registered with SNAPSHOT_STATE and SNAPSHOT_CODED, and against
// the globals declared SNAPSHOT_EXEMPT, those by their whole name and their
// library. A global added without either fails here by name. Constants
// (constexpr tables and the like) sit in read-only sections and are not
// state.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "machine/state.h"
#include "state_libraries.h"   // NM_PROGRAM and StateLibraries, from the build

namespace {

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

// The name as the demangler gives it, without ABI tags ("Directory[abi:cxx11]").
std::string Untagged(std::string name) {
  for (size_t tag; (tag = name.find("[abi:")) != std::string::npos;) name.erase(tag, name.find(']', tag) + 1 - tag);
  return name;
}

// "over_picture::AngleA", "machine::(anonymous namespace)::Vga" and a part
// registered inside its namespace all come down to the last name.
std::string ShortName(std::string_view name) {
  const size_t at = name.rfind("::");
  return std::string(at == std::string_view::npos ? name : name.substr(at + 2));
}

// A static inside a function: "machine::ImageWindow(unsigned char const*)::Segments".
bool InsideAFunction(std::string name) {
  constexpr std::string_view Anonymous = "(anonymous namespace)";
  for (size_t at; (at = name.find(Anonymous)) != std::string::npos;) name.erase(at, Anonymous.size());
  return name.find(")::") != std::string::npos;
}

struct Symbol {
  std::string name;      // demangled, untagged
  std::string library;   // the library's folder: "machine" for machine/libmachine.a
};

// Where a source file's library is: its folder.
std::string LibraryOf(std::string_view file) {
  const size_t slash = file.rfind('/');
  const std::string_view folder = file.substr(0, slash == std::string_view::npos ? 0 : slash);
  return std::string(folder.substr(folder.rfind('/') + 1));
}

struct Exemption {
  std::string name, library;
  bool operator<(const Exemption& o) const { return std::tie(name, library) < std::tie(o.name, o.library); }
};

// What is wrong: each global that is neither a part nor exempt, each part
// that names no global, each exemption that names none.
std::vector<std::string> Uncovered(const std::vector<Symbol>& symbols, const std::vector<std::string>& partNames,
                                   const std::vector<Exemption>& exemptions) {
  std::multiset<std::string> parts(partNames.begin(), partNames.end());
  std::set<Exemption> unused(exemptions.begin(), exemptions.end());
  std::vector<std::string> faults;
  for (const Symbol& s : symbols) {
    if (unused.erase({s.name, s.library})) continue;
    const auto part = InsideAFunction(s.name) ? parts.end() : parts.find(ShortName(s.name));
    if (part != parts.end()) {
      parts.erase(part);
      continue;
    }
    faults.push_back(s.name + " (" + s.library + ") is in no snapshot: " +
                     (InsideAFunction(s.name)
                          ? "a static inside a function cannot be registered; move it to namespace scope and register it there"
                          : "register it where it is defined (SNAPSHOT_STATE or SNAPSHOT_CODED), or say why it is not "
                            "the show's (SNAPSHOT_EXEMPT)"));
  }
  for (const std::string& name : parts) faults.push_back("the part " + name + " names no global of the libraries");
  for (const Exemption& e : unused) faults.push_back("the exemption of " + e.name + " names no global of " + e.library);
  return faults;
}

// The data objects in writable sections, from nm's System V listing
// (name|value|class|type|size|line|section).
std::vector<Symbol> WritableObjects(const std::string& library) {
  std::vector<Symbol> symbols;
  const std::string listing = Output({NM_PROGRAM, "--format=sysv", "--demangle", library});
  EXPECT_NE(listing, "") << "nm could not list " << library;
  const std::string folder = LibraryOf(library);
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '|');) fields.push_back(Trimmed(f));
    if (fields.size() < 7 || fields[3] != "OBJECT") continue;
    const std::string& section = fields[6];
    const bool writable = (section.starts_with(".bss") || section.starts_with(".data")) &&
                          !section.starts_with(".data.rel.ro");
    const std::string name = Untagged(fields[0]);
    // The compiler's own (exception tables' references, the guards of
    // function statics, AddressSanitizer's markers) and the registrations
    // themselves.
    if (!writable || name.starts_with("DW.ref.") || name.starts_with("guard variable for ") ||
        name.starts_with("__odr_asan") || ShortName(name).starts_with("SnapshotRegistration") ||
        ShortName(name).starts_with("SnapshotExemption"))
      continue;
    symbols.push_back({name, folder});
  }
  return symbols;
}

TEST(SnapshotCoverage, EveryWritableGlobalIsAPartOfTheSnapshotOrExempt) {
  std::vector<std::string> parts;
  for (const machine::StatePart& part : machine::StateParts()) parts.push_back(ShortName(part.name));
  ASSERT_GT(parts.size(), 100u);
  std::vector<Exemption> exemptions;
  for (const machine::StateExemption& e : machine::StateExemptions())
    exemptions.push_back({e.QualifiedName(), LibraryOf(e.file)});
  EXPECT_TRUE(std::count_if(exemptions.begin(), exemptions.end(), [](const Exemption& e) {
    return e.name == "machine::(anonymous namespace)::Mixing" && e.library == "machine";
  })) << "an exemption is known by its whole name";

  std::vector<Symbol> symbols;
  for (const std::string library : StateLibraries) {
    const std::vector<Symbol> some = WritableObjects(library);
    symbols.insert(symbols.end(), some.begin(), some.end());
  }
  EXPECT_GT(symbols.size(), 100u);
  for (const std::string& fault : Uncovered(symbols, parts, exemptions)) ADD_FAILURE() << fault;
}

// An exemption covers the one global it is declared beside: not another of
// the same last name in another namespace or another library.
TEST(SnapshotCoverage, AnExemptionCoversOnlyItsOwnGlobal) {
  struct Case {
    const char* name;
    std::vector<Symbol> symbols;
    std::vector<std::string> faults;   // how each fault begins
  };
  const std::vector<std::string> parts = {"Speed"};
  const std::vector<Exemption> exempt = {{"machine::(anonymous namespace)::total", "machine"}};
  const std::vector<Case> cases = {
      {"the exempt global", {{"machine::(anonymous namespace)::total", "machine"}}, {}},
      {"another namespace", {{"machine::(anonymous namespace)::total", "machine"}, {"machine::total", "machine"}},
       {"machine::total (machine) is in no snapshot: register it"}},
      {"another library", {{"machine::(anonymous namespace)::total", "machine"},
                           {"machine::(anonymous namespace)::total", "music"}},
       {"machine::(anonymous namespace)::total (music) is in no snapshot"}},
      {"the exempt global missing", {}, {"the exemption of machine::(anonymous namespace)::total names no global"}},
      {"a static inside a function",
       {{"machine::(anonymous namespace)::total", "machine"}, {"machine::Layout()::total", "machine"}},
       {"machine::Layout()::total (machine) is in no snapshot: a static inside a function cannot be registered; move "
        "it to namespace scope"}},
  };
  for (const Case& c : cases) {
    std::vector<Symbol> symbols = c.symbols;
    symbols.push_back({"Speed", "music"});
    const std::vector<std::string> faults = Uncovered(symbols, parts, exempt);
    ASSERT_EQ(faults.size(), c.faults.size()) << c.name;
    for (size_t i = 0; i < faults.size(); ++i) EXPECT_TRUE(faults[i].starts_with(c.faults[i])) << c.name << ": " << faults[i];
  }
}

}  // namespace
