// A stand-in for the sound card that records every port access of the card's
// port range (200h..3FFh) and answers only at its own base: card memory
// through 43h/44h and base + 107h, the voice control read back through 80h.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "machine/ports.h"

namespace musictest {

struct PortAccess {
  enum Kind : uint8_t { Out8, Out16, In8 } kind;
  uint16_t port;
  uint16_t value;       // written, or read back
  bool interruptsOn;    // the interrupt flag at the access
  bool operator==(const PortAccess& o) const {
    return kind == o.kind && port == o.port && value == o.value && interruptsOn == o.interruptsOn;
  }
};

// A write to a card register, decoded: which voice was selected at the time.
struct RegisterWrite {
  uint8_t voice;
  uint8_t reg;
  uint16_t value;
  bool operator==(const RegisterWrite&) const = default;
};

class FakeCard final : public machine::PortDevice {
 public:
  // base 0: a card that answers nowhere, only the recording is left.
  explicit FakeCard(uint16_t base);
  ~FakeCard() override;

  bool Claims(uint16_t port) const override { return port >= 0x200 && port <= 0x3FF; }
  void Out8(uint16_t port, uint8_t value) override;
  void Out16(uint16_t port, uint16_t value) override;
  uint8_t In8(uint16_t port) override;

  std::vector<PortAccess> log;
  std::vector<RegisterWrite> writes;
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 20, 0);

  void Clear() {
    log.clear();
    writes.clear();
  }
  // The last value written to a register of a voice, or -1.
  int32_t Last(uint8_t voice, uint8_t reg) const;
  // The 20-bit address last written to the register pair starting at highReg.
  uint32_t Address(uint8_t voice, uint8_t highReg) const;
  // Writes of one register to one voice since the last Clear.
  std::vector<uint16_t> WritesOf(uint8_t voice, uint8_t reg) const;

 private:
  bool Mine(uint16_t port) const { return base_ != 0 && (port & 0x0F0) == (base_ & 0x0F0); }
  void Register(uint16_t value);
  uint32_t DramAddress() const { return (uint32_t(high_) << 16 | low_) & 0xFFFFF; }

  uint16_t base_;
  uint8_t voice_ = 0, reg_ = 0;
  uint16_t low_ = 0;
  uint8_t high_ = 0;
  uint8_t control_[32] = {};
  std::map<std::pair<uint8_t, uint8_t>, uint16_t> last_;
};

}  // namespace musictest
