// What the row and tick code sends to a channel's card voice.
#pragma once
#include <cstdint>

#include "music/module.h"
#include "music/player.h"

constexpr uint16_t LowestPeriod = 20;
constexpr uint16_t HighestPeriod = 1000;

uint16_t LimitPeriod(int32_t period);
// MasterVolume x VolumeTable[volume], the low 16 bits.
uint16_t CardVolume(uint8_t volume);
// The slot a cell's sample number names.
uint8_t SampleSlotOf(uint8_t sample);
// The period of the channel's note moved up by offset notes.
uint16_t NotePeriod(const ChannelState& ch, uint8_t offset);
// The cells of the row being played, four of them.
const PatternCell* CurrentRowCells();
// The four cells of a row of an order's pattern; nullptr where the player
// would play an empty row instead.
const PatternCell* PatternRowCells(unsigned order, unsigned row);

void SendFrequency(uint8_t c, uint16_t period);
void SendVolume(uint8_t c);
// Starts the slot's sample: looping between its loop bounds, or once to its end.
void StartSample(uint8_t c, uint8_t slot, uint32_t offset, uint16_t frequency, uint16_t cardVolume);
