// What a snapshot is made of. Every global that the show or the emulated PC
// writes is registered where it is defined, as one part of every snapshot:
//
//   uint16_t TickCount;
//   SNAPSHOT_STATE(TickCount);
//
// A global that is not the show's (the host's, a cache, scratch) is declared
// so beside it, with the reason:
//
//   Host* TheHost = &NullHost;
//   SNAPSHOT_EXEMPT(TheHost, "the host's");
//
// A plain part (any trivially copyable object) is copied as its bytes; a
// part that holds allocated memory (a map, a queue, the sound card) writes
// and reads its own encoding. Pointers into the heap arena, video memory or
// the program's own data and code stay valid in the bytes of a snapshot, as
// long as it is restored into the same executable at the same addresses
// (this process, a fork of it, another instance of the same web module).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace machine {

// The sound card's sample memory as snapshots share it: the bytes from
// address 0 up to the last one that is not 0; the rest of the card's memory is
// zero. It is written only while the module loads, so one copy serves every
// snapshot taken after that.
struct CardMemory {
  std::vector<uint8_t> bytes;
};

// Bytes that are not a snapshot of this executable, or a snapshot that does
// not fit the machine.
struct SnapshotError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

class StateWriter {
 public:
  explicit StateWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Bytes(const void* data, size_t n);
  template <class T>
  void Value(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    Bytes(&v, sizeof v);
  }
  // A count, then the elements.
  template <class T>
  void Elements(std::span<const T> items) {
    Value(uint32_t(items.size()));
    Bytes(items.data(), items.size_bytes());
  }
  std::shared_ptr<const CardMemory> cardMemory;   // set by the card

 private:
  std::vector<uint8_t>& out_;
};

class StateReader {
 public:
  StateReader(std::span<const uint8_t> in, std::shared_ptr<const CardMemory> cardMemory)
      : cardMemory(std::move(cardMemory)), in_(in) {}
  void Bytes(void* data, size_t n);
  template <class T>
  T Value() {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    Bytes(&v, sizeof v);
    return v;
  }
  // Elements as StateWriter::Elements wrote them.
  template <class T>
  std::vector<T> Elements() {
    static_assert(std::is_trivially_copyable_v<T>);
    const uint32_t n = Value<uint32_t>();
    if (uint64_t(n) * sizeof(T) > Left()) throw SnapshotError("a snapshot part holds more than its bytes");
    std::vector<T> items(n);
    Bytes(items.data(), items.size() * sizeof(T));
    return items;
  }
  std::span<const uint8_t> Take(size_t n);
  size_t Left() const { return in_.size(); }
  const std::shared_ptr<const CardMemory> cardMemory;

 private:
  std::span<const uint8_t> in_;
};

struct StatePart {
  const char* name;
  // A plain part: its bytes.
  void* address = nullptr;
  size_t size = 0;
  // A part with an encoding of its own.
  void (*save)(StateWriter&) = nullptr;
  void (*restore)(StateReader&) = nullptr;
};

// Every part, in the order of registration (the same in every run of one
// executable).
const std::vector<StatePart>& StateParts();

struct StateRegistration {
  explicit StateRegistration(const StatePart& part);
};

// A global that is no part of the snapshot, and why.
struct StateExemption {
  const char* scope;   // the signature of a function declared beside it, which names its namespace
  const char* name;
  const char* file;    // the source file that defines it
  const char* why;

  // "machine::(anonymous namespace)::Mixing", as a demangler spells it.
  std::string QualifiedName() const;
};

const std::vector<StateExemption>& StateExemptions();

struct ExemptionRegistration {
  explicit ExemptionRegistration(const StateExemption& exemption);
};

}  // namespace machine

#define SNAPSHOT_CONCAT2(a, b) a##b
#define SNAPSHOT_CONCAT(a, b) SNAPSHOT_CONCAT2(a, b)

// A global copied as its bytes, registered under its name (the name of its
// symbol, so that a check of the libraries' symbols finds it).
#define SNAPSHOT_STATE(variable)                                                                         \
  static_assert(std::is_trivially_copyable_v<std::remove_cvref_t<decltype(variable)>>,                    \
                #variable " is copied as bytes");                                                         \
  static const ::machine::StateRegistration SNAPSHOT_CONCAT(SnapshotRegistration, __COUNTER__)(          \
      ::machine::StatePart{#variable, const_cast<void*>(static_cast<const volatile void*>(&(variable))), \
                           sizeof(variable)})

// A global at namespace scope that the snapshot leaves out, for the reason
// given. A function beside it tells the namespace, so that the check of the
// libraries' symbols matches it by its whole name.
#define SNAPSHOT_EXEMPT(variable, why) SNAPSHOT_EXEMPT_AS(variable, why, SNAPSHOT_CONCAT(SnapshotExemption, __COUNTER__))
#define SNAPSHOT_EXEMPT_AS(variable, why, tag)                                               \
  static_assert(sizeof(variable) > 0, #variable " is defined here");                        \
  struct tag {                                                                               \
    static const char* Scope() { return __PRETTY_FUNCTION__; }                               \
  };                                                                                         \
  static const ::machine::ExemptionRegistration SNAPSHOT_CONCAT(tag, Registration)(          \
      ::machine::StateExemption{tag::Scope(), #variable, __FILE__, why})

// A part that writes and reads its own encoding.
#define SNAPSHOT_CODED(name, save, restore)                                                     \
  static const ::machine::StateRegistration SNAPSHOT_CONCAT(SnapshotRegistration, __COUNTER__)( \
      ::machine::StatePart{#name, nullptr, 0, save, restore})
