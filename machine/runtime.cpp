#include "machine/runtime.h"

#include <chrono>
#include <ctime>

#include "machine/state.h"

namespace machine {

uint32_t RandSeed = 0;

SNAPSHOT_STATE(RandSeed);

namespace {
std::optional<uint32_t> FixedSeed;
SNAPSHOT_STATE(FixedSeed);
}

// The value only, never a copy of the whole optional: the bytes a snapshot
// copies, its padding too, are then the same in every run.
void SetFixedSeed(std::optional<uint32_t> seed) {
  if (seed)
    FixedSeed.emplace(*seed);
  else
    FixedSeed.reset();
}

void Randomize() { RandSeed = FixedSeed ? *FixedSeed : ClockSeed(); }

uint32_t ClockSeed() {
  // DOS get-time: hours, minutes, seconds and hundredths in two words.
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto hundredths = uint32_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 / 10);
  return uint32_t(local.tm_hour) << 24 | uint32_t(local.tm_min) << 16 | uint32_t(local.tm_sec) << 8 | hundredths;
}

void ResetRuntime() {
  RandSeed = 0;
  FixedSeed.reset();
}

uint16_t Random(uint16_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  return uint16_t((uint64_t(RandSeed) * n) >> 32);
}

}  // namespace machine
