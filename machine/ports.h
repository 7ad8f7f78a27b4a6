// The I/O port bus. Devices claim ports; a port nobody answers reads FFh,
// as an empty ISA bus does.
#pragma once
#include <cstdint>

#include "machine/state.h"

namespace machine {

class PortDevice {
 public:
  virtual ~PortDevice() = default;
  virtual bool Claims(uint16_t port) const = 0;
  virtual void Out8(uint16_t port, uint8_t value) = 0;
  virtual uint8_t In8(uint16_t port) = 0;
  // A word access; by default the low byte goes to port, the high to port + 1.
  virtual void Out16(uint16_t port, uint16_t value);
  virtual uint16_t In16(uint16_t port);
};

// Later attachments win, so a test can put a recording device in front.
void AttachDevice(PortDevice* device);
void DetachDevice(PortDevice* device);
// Attaches a device that is not on the bus; one that is keeps its place.
void KeepAttached(PortDevice* device);
void DetachAllDevices();

void PortOut8(uint16_t port, uint8_t value);
void PortOut16(uint16_t port, uint16_t value);
uint8_t PortIn8(uint16_t port);
uint16_t PortIn16(uint16_t port);

// A device's registers (its member r, a plain struct) as a snapshot part;
// restoring them puts the device back on the bus. They are copied whole,
// padding too, so that a snapshot of a restored machine is the same bytes.
// Registers with a Valid() are checked.
template <auto& Device>
void SaveRegisters(StateWriter& out) {
  out.Value(Device.r);
}
template <auto& Device>
void RestoreRegisters(StateReader& in) {
  in.Bytes(&Device.r, sizeof Device.r);
  if constexpr (requires { Device.r.Valid(); })
    if (!Device.r.Valid()) throw SnapshotError("device registers that no device can hold");
  KeepAttached(&Device);
}
#define SNAPSHOT_DEVICE(device) \
  SNAPSHOT_CODED(device, ::machine::SaveRegisters<device>, ::machine::RestoreRegisters<device>)

}  // namespace machine
