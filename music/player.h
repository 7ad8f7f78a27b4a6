// The pattern player: channel state, row notes and effects.
#pragma once
#include <cstdint>

constexpr int ChannelTotal = 4;
constexpr uint8_t NoEffect = 0xFF;
constexpr uint8_t PanSeparation = 4;

struct ChannelState {
  uint8_t Volume;             // 0..64
  uint8_t NoteIndex;          // 1..48 into PeriodTable, 0 = none
  uint16_t Period;            // 20..1000 once a note has played
  uint16_t TargetPeriod;      // goal of the tone portamento
  uint8_t Sample;             // sample slot 0..31 last used
  uint8_t Pan;                // card pan 0..15
  uint8_t Effect;             // effect of the current row, NoEffect = none
  uint8_t Parameter;          // as the row set-up stored it
  uint8_t PortamentoSpeed;    // remembered tone portamento speed
  uint8_t VibratoMemory;      // speed high nibble, depth low nibble
  uint8_t VibratoWaveform;    // E4x setting; bit 2 keeps the position on a new note
  uint8_t VibratoPosition;    // 0..63
  uint8_t RetriggerCounter;   // ticks to the next retrigger
  uint8_t ArpeggioOffset1;    // high nibble of the arpeggio parameter
  uint8_t ArpeggioOffset2;    // low nibble
  uint8_t ArpeggioTick;       // ticks since the arpeggio row began
  uint8_t EffectCountdown;    // ticks before the per-tick effect acts
  bool OffsetMark;            // this row's note already took effect 9
};

extern ChannelState Channels[ChannelTotal];
// Scales every volume sent to the card; 0..18 keeps the product in 16 bits.
extern uint8_t MasterVolume;

enum class NoteStartDecision : uint8_t { DoNotStart, StartNow, StartLater };

// The working values of one channel while its row note is decoded.
struct RowNote {
  uint8_t Volume;
  uint8_t NoteIndex;
  uint16_t Frequency;
  uint8_t Effect;
  uint8_t Parameter;
  uint8_t Slot;           // the sample slot played
  uint32_t StartOffset;
  NoteStartDecision Start;
};

// First tick of a row: notes, then the effects' row set-up.
void ProcessRowNotes();
void ApplyNoteEffect(uint8_t c, RowNote& note);
void ProcessRowEffects();
// Every tick, the row's first included.
void ProcessTickEffects();

