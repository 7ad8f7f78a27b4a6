/*
 * Records port accesses and acts out just enough of the card for the tests. The voice and register
 * numbers are latched by their own ports, and a later data write goes through Register to that
 * pair. The latches, last_ and control_ outlive a Clear, so read-backs still work after it.
 */
#include "tests/music/fake_card.h"

#include "machine/interrupts.h"

namespace musictest {

FakeCard::FakeCard(uint16_t base) : base_(base) { machine::AttachDevice(this); }
FakeCard::~FakeCard() { machine::DetachDevice(this); }

void FakeCard::Register(uint16_t value) {
  writes.push_back({voice_, reg_, value});
  last_[{voice_, reg_}] = value;
  if (reg_ == 0x43) low_ = value;
  if (reg_ == 0x44) high_ = uint8_t(value);
  // The mask keeps the voice number inside the 32 entries.
  if (reg_ == 0x00) control_[voice_ & 31] = uint8_t(value);
}

void FakeCard::Out8(uint16_t port, uint8_t value) {
  // Logged before the base is checked, so that probes of other bases are recorded too.
  log.push_back({PortAccess::Out8, port, value, machine::InterruptsEnabled()});
  if (!Mine(port)) return;
  switch (port - base_) {
    case 0x102: voice_ = value; break;
    case 0x103: reg_ = value; break;
    case 0x105: Register(value); break;
    case 0x107: memory[DramAddress()] = value; break;
    default: break;
  }
}

void FakeCard::Out16(uint16_t port, uint16_t value) {
  log.push_back({PortAccess::Out16, port, value, machine::InterruptsEnabled()});
  if (Mine(port) && port - base_ == 0x104) Register(value);
}

uint8_t FakeCard::In8(uint16_t port) {
  // A port that is not answered reads as 0xFF.
  uint8_t value = 0xFF;
  if (Mine(port)) {
    if (port - base_ == 0x107) value = memory[DramAddress()];
    if (port - base_ == 0x105 && reg_ == 0x80) value = control_[voice_ & 31];
    if (port - base_ == 0x100) value = 0;
  }
  log.push_back({PortAccess::In8, port, value, machine::InterruptsEnabled()});
  return value;
}

int32_t FakeCard::Last(uint8_t voice, uint8_t reg) const {
  const auto it = last_.find({voice, reg});
  return it == last_.end() ? -1 : it->second;
}

// Undoes the split of an address: 0x800 and 0x400 give 0x40000 + 2.
uint32_t FakeCard::Address(uint8_t voice, uint8_t highReg) const {
  const int32_t high = Last(voice, highReg), low = Last(voice, uint8_t(highReg + 1));
  if (high < 0 || low < 0) return 0xFFFFFFFF;
  return uint32_t(high) << 7 | uint32_t(low) >> 9;
}

std::vector<uint16_t> FakeCard::WritesOf(uint8_t voice, uint8_t reg) const {
  std::vector<uint16_t> out;
  for (const RegisterWrite& w : writes)
    if (w.voice == voice && w.reg == reg) out.push_back(w.value);
  return out;
}

}  // namespace musictest
