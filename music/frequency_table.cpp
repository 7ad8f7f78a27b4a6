#include "music/gus.h"

#include "machine/state.h"

uint16_t FrequencyTable[FrequencyTableSize];
SNAPSHOT_STATE(FrequencyTable);

// The card's step per output sample, in 1/1024 bytes, for period p. At the
// 44,100 samples a second of 14 active voices, p plays about 3,580,206 / p
// sample bytes a second. All in 32-bit whole numbers.
void BuildFrequencyTable() {
  for (uint32_t p = 0; p < FrequencyTableSize; ++p)
    FrequencyTable[p] = p < 10 ? 0 : uint16_t(586580935u / (7056u * p));
}
