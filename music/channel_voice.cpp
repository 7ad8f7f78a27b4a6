#include "music/channel_voice.h"

#include "machine/state.h"
#include "music/gus.h"
#include "music/player_clock.h"
#include "music/tables.h"

ChannelState Channels[ChannelTotal];
uint8_t MasterVolume = 14;
SNAPSHOT_STATE(Channels);
SNAPSHOT_STATE(MasterVolume);

uint16_t LimitPeriod(int32_t period) {
  if (period < LowestPeriod) return LowestPeriod;
  if (period > HighestPeriod) return HighestPeriod;
  return uint16_t(period);
}

uint16_t CardVolume(uint8_t volume) { return uint16_t(MasterVolume * VolumeTable[volume]); }

// Sample numbers go up to 255 in the cell layout but there are 32 slots: a
// number past them plays slot 0, which holds no data, so the voice falls silent.
uint8_t SampleSlotOf(uint8_t sample) { return sample < SampleSlots ? sample : 0; }

// Past the top of the table the top note plays; a channel whose note is not
// in the table (a raw period, or none yet) keeps its own period.
uint16_t NotePeriod(const ChannelState& ch, uint8_t offset) {
  if (ch.NoteIndex == 0) return ch.Period;
  const int note = ch.NoteIndex + offset;
  return PeriodTable[SampleInfo[ch.Sample].Finetune][note < NoteCount ? note : NoteCount];
}

// A slot without a block (a load that failed), an order past the list or a
// row past the pattern plays as an empty row.
const PatternCell* CurrentRowCells() {
  static const PatternCell EmptyRow[PatternChannels] = {};
  const PatternCell* cells = PatternRowCells(CurrentOrder, CurrentRow);
  return cells ? cells : EmptyRow;
}

const PatternCell* PatternRowCells(unsigned order, unsigned row) {
  if (order >= sizeof OrderList || row >= PatternRows) return nullptr;
  const uint8_t pattern = OrderList[order];
  if (pattern >= PatternSlots || !Patterns[pattern]) return nullptr;
  return &Patterns[pattern]->Cells[row * PatternChannels];
}

void SendFrequency(uint8_t c, uint16_t period) { GusSetFrequency(uint8_t(c + 1), FrequencyTable[period]); }

void SendVolume(uint8_t c) { GusSetVolume(uint8_t(c + 1), CardVolume(Channels[c].Volume)); }

void StartSample(uint8_t c, uint8_t slot, uint32_t offset, uint16_t frequency, uint16_t cardVolume) {
  const SampleSlot& s = SampleInfo[slot];
  const uint32_t a = SampleAddress[slot];
  if (s.LoopEnd > 2)
    GusStartVoice(uint8_t(c + 1), 8, a + offset, a + s.LoopStart, a + s.LoopEnd, frequency, cardVolume);
  else
    GusStartVoice(uint8_t(c + 1), 0, a + offset, a + offset, a + s.Length, frequency, cardVolume);
}
