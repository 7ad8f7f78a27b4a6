// How long a song plays when it is played through a number of times, as a
// run off the clock ends it: to where it comes round for the last time, or
// halts.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/time.h"

namespace host {

// Plays the module on a machine without a sound card, as fast as the player
// allows; nothing when it cannot be loaded.
std::optional<machine::Time> PassesLength(const std::vector<uint8_t>& module, int passes);

}  // namespace host
