// The player's constant tables.
#pragma once
#include <array>
#include <cstdint>

// Periods per finetune row (0..15; rows 8..15 are finetunes -8..-1) and note
// index 1..48 (1 = C-1, 13 = C-2, 25 = C-3, 37 = C-4). Column 0 stands for
// "no note" and holds 0.
constexpr int FinetuneRows = 16;
constexpr int NoteCount = 48;
using PeriodRows = std::array<std::array<uint16_t, NoteCount + 1>, FinetuneRows>;
extern const PeriodRows PeriodTable;

// Channel volume 0..64 to the card's logarithmic volume, before MasterVolume.
extern const uint16_t VolumeTable[65];

// Waveform 0 sine, 1 ramp, 2 square; 64 positions each.
extern const int8_t VibratoTable[3][64];
