#include <cstring>

#include "machine/memory.h"
#include "machine/state.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/tables.h"

uint8_t OrderList[128];
uint8_t SongLength;
uint8_t ChannelCount;
uint8_t SampleCount;
uint16_t PatternCount;
SampleSlot SampleInfo[SampleSlots];
uint32_t SampleAddress[SampleSlots];
PatternBlock* Patterns[PatternSlots];
uint32_t NextDramAddress = 16;
uint32_t DramBankBase;
uint8_t TransferBuffer[TransferBufferSize];
uint16_t LoadError;
MemoryStream ModuleStream;
SNAPSHOT_STATE(OrderList);
SNAPSHOT_STATE(SongLength);
SNAPSHOT_STATE(ChannelCount);
SNAPSHOT_STATE(SampleCount);
SNAPSHOT_STATE(PatternCount);
SNAPSHOT_STATE(SampleInfo);
SNAPSHOT_STATE(SampleAddress);
SNAPSHOT_STATE(Patterns);
SNAPSHOT_STATE(NextDramAddress);
SNAPSHOT_STATE(DramBankBase);
SNAPSHOT_STATE(TransferBuffer);
SNAPSHOT_STATE(LoadError);
SNAPSHOT_STATE(ModuleStream);

namespace {

constexpr uint16_t HeaderSize = 1084;
constexpr uint32_t DramBank = 0x40000;   // the card plays 8-bit data within one 256 KiB bank

struct Signature {
  char text[5];
  uint8_t channels;
};

constexpr Signature Signatures[] = {
    {"M.K.", 4},  {"M!K!", 4},  {"6CHN", 6},  {"7CHN", 7},  {"8CHN", 8},  {"9CHN", 9},
    {"10CH", 10}, {"11CH", 11}, {"12CH", 12}, {"13CH", 13}, {"14CH", 14}, {"15CH", 15},
    {"16CH", 16},
};

uint16_t BigEndianWord(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

}  // namespace

uint16_t LoadModule(const uint8_t* block, uint16_t size) {
  DramBankBase = 0;
  StreamOpen(ModuleStream, block, size);
  StreamRead(ModuleStream, TransferBuffer, HeaderSize);
  ParseHeader();
  if (LoadError != LoadOk) return LoadError;
  DecodeSampleHeaders();
  AllocatePatterns();
  if (LoadError != LoadOk) return LoadError;
  for (int slot = 0; slot < SampleSlots; ++slot) UploadSample(uint8_t(slot));
  return LoadError;
}

// Signature, channel count, song length and order list.
void ParseHeader() {
  SampleCount = 31;
  uint8_t channels = 0;
  for (const Signature& s : Signatures) {
    if (std::memcmp(TransferBuffer + 1080, s.text, 4) == 0) {
      channels = s.channels;
      break;
    }
  }
  if (channels == 0) {   // no signature: the old 15-sample layout
    SampleCount = 15;
    channels = 4;
  }
  if (channels > 4) {
    LoadError = LoadTooManyChannels;
    return;
  }
  if (SampleCount == 15) {
    std::memcpy(OrderList, TransferBuffer + 472, sizeof OrderList);
    StreamSeek(ModuleStream, 600);
    SongLength = TransferBuffer[470];
  } else {
    SongLength = TransferBuffer[950];
    std::memcpy(OrderList, TransferBuffer + 952, sizeof OrderList);
  }
  ChannelCount = channels;
}

// Sample records to byte lengths and loop bounds, all in 16 bits.
void DecodeSampleHeaders() {
  for (SampleSlot& s : SampleInfo) {
    s.Length = s.LoopStart = s.LoopEnd = 0;
    s.Finetune = s.Volume = 0;
  }
  for (int n = 1; n <= SampleCount; ++n) {
    const uint8_t* record = TransferBuffer + 20 + 30 * (n - 1);
    SampleSlot& s = SampleInfo[n];
    s.Length = uint16_t(BigEndianWord(record + 22) * 2);
    // Only the low nibble is a finetune; the tables have 65 volumes.
    s.Finetune = record[24] & 0x0F;
    s.Volume = record[25] > 64 ? 64 : record[25];
    s.LoopStart = uint16_t(BigEndianWord(record + 26) * 2);
    uint16_t loopLength = uint16_t(BigEndianWord(record + 28) * 2);
    if (loopLength < 3) {   // a repeat of 0 or 1 word is no loop
      loopLength = 0;
      s.LoopStart = 0;
    }
    s.LoopEnd = uint16_t(s.LoopStart + loopLength);
    if (s.LoopEnd > s.Length) s.LoopEnd = s.Length;
  }
}

// Every pattern the order list names, stray entries past the song included.
void AllocatePatterns() {
  uint8_t largest = 0;
  for (uint8_t p : OrderList) {
    if (p > 127) {
      LoadError = LoadBadOrder;
      return;
    }
    if (p > largest) largest = p;
  }
  PatternCount = uint16_t(largest + 1);
  for (uint16_t p = 0; p < PatternCount; ++p) {
    if (machine::MaxAvail() < sizeof(PatternBlock)) {
      LoadError = LoadOutOfMemory;
      return;
    }
    Patterns[p] = static_cast<PatternBlock*>(machine::GetMem(sizeof(PatternBlock)));
    UnpackPattern(p);
  }
}

uint8_t NoteIndexOf(uint16_t period) {
  for (uint8_t k = 1; k <= NoteCount; ++k)
    if (PeriodTable[0][k] == period) return k;
  return 0;
}

// Raw cells b0 b1 b2 b3: period in the low nibble of b0 and b1, sample number
// in the high nibbles of b0 and b2, effect and parameter in b2 and b3.
void UnpackPattern(uint16_t p) {
  StreamRead(ModuleStream, TransferBuffer, uint16_t(256 * ChannelCount));
  PatternBlock& block = *Patterns[p];
  for (int row = 0; row < PatternRows; ++row) {
    for (int c = 0; c < ChannelCount; ++c) {
      const uint8_t* raw = TransferBuffer + (row * ChannelCount + c) * 4;
      PatternCell& cell = block.Cells[row * PatternChannels + c];
      cell.Period = uint16_t((raw[0] & 0x0F) << 8 | raw[1]);
      cell.NoteIndex = NoteIndexOf(cell.Period);
      cell.Sample = uint8_t((raw[0] & 0xF0) + (raw[2] >> 4));
      cell.Effect = raw[2] & 0x0F;
      cell.Parameter = raw[3];
    }
  }
}

void UploadChunk(uint16_t n) {
  for (uint16_t i = 0; i < n; ++i) GusPoke(NextDramAddress + i, TransferBuffer[i]);
  NextDramAddress += n;
}

// Two zero bytes, the data, and for a looping sample one byte more: the card
// interpolates towards the byte after the position, so the loop start byte
// is repeated behind the data.
void UploadSample(uint8_t slot) {
  SampleSlot& s = SampleInfo[slot];
  GusPoke(NextDramAddress, 0);
  GusPoke(NextDramAddress + 1, 0);
  NextDramAddress += 2;
  // Data that would straddle a 256 KiB boundary moves to the next bank.
  const uint32_t end = NextDramAddress + s.Length;
  const uint32_t bankEnd = DramBankBase + DramBank;
  if (end > bankEnd && NextDramAddress < bankEnd) {
    DramBankBase += DramBank;
    NextDramAddress = DramBankBase;
  }
  s.Address = SampleAddress[slot] = NextDramAddress;
  if (s.Length >= 1) {
    for (uint16_t part = 0; part < s.Length / TransferBufferSize; ++part) {
      StreamRead(ModuleStream, TransferBuffer, TransferBufferSize);
      UploadChunk(TransferBufferSize);
    }
    if (const uint16_t rest = s.Length % TransferBufferSize; rest > 0) {
      StreamRead(ModuleStream, TransferBuffer, rest);
      UploadChunk(rest);
    }
  }
  if (s.LoopEnd > 2) {
    const uint32_t a = s.Address;
    GusPoke(NextDramAddress, GusPeek(a + s.LoopStart));
    GusPoke(a + s.LoopEnd + 1, GusPeek(a + s.LoopStart));
    NextDramAddress += 1;
  }
}

void ReleasePatterns() {
  for (int p = PatternCount - 1; p >= 0; --p) {
    if (Patterns[p]) {
      machine::FreeMem(Patterns[p], sizeof(PatternBlock));
      Patterns[p] = nullptr;
    }
  }
  NextDramAddress = 16;
  for (SampleSlot& s : SampleInfo) s = SampleSlot{};
  DramBankBase = 0;
}
