// Power-on of the emulated PC: every device in its initial state.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

#include "machine/host.h"
#include "machine/time.h"

namespace machine {

// timeOfDay: BIOS ticks since midnight at power-on.
void ResetMachine(uint32_t timeOfDay = 0);

// What a show is powered on with; the same settings give the same show.
struct PowerOnSettings {
  uint32_t timeOfDay = 0;             // BIOS ticks since midnight
  std::optional<uint32_t> seed;       // the random numbers' seed; none: from the clock
  std::filesystem::path dir = ".";    // the program's current directory: its object files
  bool soundCard = true;              // without one the probe finds nothing and the show runs silently
  std::optional<Time> end;            // the show ends here, as if the user had stopped it
};

// The machine reset and set up for a show, the host and the monitor
// attached. A stop already asked for (Ctrl-C) survives it.
void PowerOn(const PowerOnSettings& settings, Host* host, Monitor* monitor = nullptr);

// BIOS ticks since midnight for the host's local time.
uint32_t HostTimeOfDay();

}  // namespace machine
