#include "machine/ports.h"

#include <algorithm>
#include <vector>

#include "machine/errors.h"

namespace machine {

namespace {

std::vector<PortDevice*> Devices;
SNAPSHOT_EXEMPT(Devices, "the bus: each device's part puts the device back on it");

PortDevice* Owner(uint16_t port) {
  for (auto it = Devices.rbegin(); it != Devices.rend(); ++it)
    if ((*it)->Claims(port)) return *it;
  return nullptr;
}

}  // namespace

void PortDevice::Out16(uint16_t port, uint16_t value) {
  PortOut8(port, uint8_t(value));
  PortOut8(uint16_t(port + 1), uint8_t(value >> 8));
}

uint16_t PortDevice::In16(uint16_t port) {
  return uint16_t(PortIn8(port) | PortIn8(uint16_t(port + 1)) << 8);
}

void AttachDevice(PortDevice* device) {
  DetachDevice(device);
  Devices.push_back(device);
}

void DetachDevice(PortDevice* device) { std::erase(Devices, device); }

void KeepAttached(PortDevice* device) {
  if (std::find(Devices.begin(), Devices.end(), device) == Devices.end()) Devices.push_back(device);
}

void DetachAllDevices() { Devices.clear(); }

void PortOut8(uint16_t port, uint8_t value) {
  CheckStop();
  if (auto* d = Owner(port)) d->Out8(port, value);
}

void PortOut16(uint16_t port, uint16_t value) {
  CheckStop();
  if (auto* d = Owner(port)) {
    d->Out16(port, value);
  } else {
    PortOut8(uint16_t(port + 1), uint8_t(value >> 8));  // the high half may still have an owner
  }
}

uint8_t PortIn8(uint16_t port) {
  CheckStop();
  auto* d = Owner(port);
  return d ? d->In8(port) : 0xFF;
}

uint16_t PortIn16(uint16_t port) {
  CheckStop();
  if (auto* d = Owner(port)) return d->In16(port);
  return uint16_t(0xFF | PortIn8(uint16_t(port + 1)) << 8);
}

}  // namespace machine
