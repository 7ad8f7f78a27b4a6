// The language run-time's random numbers: a 32-bit linear congruential
// generator, Random(n) uniform in 0..n-1.
#pragma once
#include <cstdint>
#include <optional>

namespace machine {

extern uint32_t RandSeed;

// Seeds from the clock, or from the fixed seed when one is set (--seed).
void Randomize();
// The seed Randomize draws from the clock at this moment.
uint32_t ClockSeed();
void SetFixedSeed(std::optional<uint32_t> seed);
uint16_t Random(uint16_t n);

// Power-on: seed 0 and no fixed seed.
void ResetRuntime();

}  // namespace machine
