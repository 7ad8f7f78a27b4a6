#include "machine/state.h"

#include <cstring>
#include <string_view>

namespace machine {

namespace {

// Filled while the program's globals are constructed, so they must be
// there before the first of them: made at the first registration, and kept
// to the end.
std::vector<StatePart>* Parts = nullptr;
std::vector<StateExemption>* Exemptions = nullptr;
SNAPSHOT_EXEMPT(Parts, "the list of the parts itself");
SNAPSHOT_EXEMPT(Exemptions, "the list of the globals that are no part");

template <class T>
std::vector<T>& Made(std::vector<T>*& list) {
  if (!list) list = new std::vector<T>;
  return *list;
}

}  // namespace

const std::vector<StatePart>& StateParts() { return Made(Parts); }

StateRegistration::StateRegistration(const StatePart& part) { Made(Parts).push_back(part); }

const std::vector<StateExemption>& StateExemptions() { return Made(Exemptions); }

ExemptionRegistration::ExemptionRegistration(const StateExemption& exemption) {
  Made(Exemptions).push_back(exemption);
}

// The scope is "static const char* machine::{anonymous}::SnapshotExemption7::Scope()"
// (GCC) or "static const char *machine::(anonymous namespace)::...", (Clang).
std::string StateExemption::QualifiedName() const {
  std::string path = scope;
  path = path.substr(0, path.rfind("SnapshotExemption"));
  path = path.substr(path.find('*') + 1);   // after the return type
  path.erase(0, path.find_first_not_of(' '));
  for (size_t at; (at = path.find("{anonymous}")) != std::string::npos;)
    path.replace(at, std::string_view("{anonymous}").size(), "(anonymous namespace)");
  return path + name;
}

void StateWriter::Bytes(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), p, p + n);
}

std::span<const uint8_t> StateReader::Take(size_t n) {
  if (n > in_.size()) throw SnapshotError("the snapshot ends inside a part");
  const auto taken = in_.first(n);
  in_ = in_.subspan(n);
  return taken;
}

void StateReader::Bytes(void* data, size_t n) {
  if (n) std::memcpy(data, Take(n).data(), n);
}

}  // namespace machine
