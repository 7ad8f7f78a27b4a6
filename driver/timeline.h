// The fixed list of scenes, keyed to the song position.
#pragma once
#include <cstdint>

void RunTimeline();
// Moves the song: the player shows the pair from its next tick and plays on
// from the row after it.
void RequestPosition(uint8_t order, uint8_t row);
