// The module loader: order list, unpacked patterns on the heap, sample slots,
// sample data in card memory.
#pragma once
#include <cstdint>

#include "music/memory_stream.h"

// One channel of one row, unpacked.
struct PatternCell {
  uint16_t Period;      // as in the file, 0 = no note
  uint8_t NoteIndex;    // 1..48 in row 0 of PeriodTable, 0 = not there
  uint8_t Sample;       // 0 = none
  uint8_t Effect;       // 0..15
  uint8_t Parameter;
  bool operator==(const PatternCell&) const = default;
};

constexpr int PatternRows = 64;
constexpr int PatternChannels = 4;
// 64 rows x 4 channels; the cell of row r, channel c is the (4r + c)-th.
struct PatternBlock {
  PatternCell Cells[PatternRows * PatternChannels];
};
static_assert(sizeof(PatternBlock) == 1536);

struct SampleSlot {
  uint32_t Address;     // card address of the first data byte
  uint16_t Length;      // bytes
  uint16_t LoopStart;   // bytes from the first data byte
  uint16_t LoopEnd;     // bytes from the first data byte, 0 = no loop
  uint8_t Finetune;     // PeriodTable row, 0..15
  uint8_t Volume;       // default volume, 0..64
};

constexpr int SampleSlots = 32;
constexpr int PatternSlots = 129;
constexpr uint16_t TransferBufferSize = 4096;

// LoadError values.
constexpr uint16_t LoadOk = 0;
constexpr uint16_t LoadTooManyChannels = 1;
constexpr uint16_t LoadBadOrder = 2;
constexpr uint16_t LoadOutOfMemory = 3;

extern uint8_t OrderList[128];
extern uint8_t SongLength;
extern uint8_t ChannelCount;
extern uint8_t SampleCount;     // 31 or 15
extern uint16_t PatternCount;   // highest pattern number in the order list + 1
extern SampleSlot SampleInfo[SampleSlots];
extern uint32_t SampleAddress[SampleSlots];   // the card addresses the player reads
extern PatternBlock* Patterns[PatternSlots];  // slot p holds pattern p, or nullptr
extern uint32_t NextDramAddress;
extern uint32_t DramBankBase;
extern uint8_t TransferBuffer[TransferBufferSize];
extern uint16_t LoadError;
extern MemoryStream ModuleStream;

// Loads the module in block; the result is LoadError.
uint16_t LoadModule(const uint8_t* block, uint16_t size);
void ParseHeader();
void DecodeSampleHeaders();
void AllocatePatterns();
void UnpackPattern(uint16_t p);
void UploadSample(uint8_t slot);
void UploadChunk(uint16_t n);
void ReleasePatterns();

// First k in 1..48 with PeriodTable row 0 note k = period, else 0.
uint8_t NoteIndexOf(uint16_t period);
