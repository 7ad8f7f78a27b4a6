#include "music/channel_voice.h"
#include "music/gus.h"
#include "music/tables.h"

// Decodes the row's notes: which voices start, with which sample, position,
// loop, frequency and volume, and which only change their volume.
void ProcessRowNotes() {
  const PatternCell* row = CurrentRowCells();
  for (uint8_t c = 0; c < ChannelCount; ++c) {
    ChannelState& ch = Channels[c];
    const PatternCell& cell = row[c];
    const uint8_t voice = uint8_t(c + 1);

    // The last row's arpeggio ends: back to the note's own pitch.
    if (ch.Effect == 0) GusSetFrequency(voice, FrequencyTable[NotePeriod(ch, 0)]);

    // An effect alone is left to the row effects.
    if (cell.Period == 0 && cell.Sample == 0) continue;

    RowNote note{};
    note.Start = NoteStartDecision::DoNotStart;
    note.Volume = ch.Volume;
    note.NoteIndex = ch.NoteIndex;
    note.Frequency = FrequencyTable[ch.Period];
    note.Effect = cell.Effect;
    note.Parameter = cell.Parameter;
    note.Slot = cell.Sample != 0 ? SampleSlotOf(cell.Sample) : ch.Sample;
    ch.EffectCountdown = 0;
    ch.RetriggerCounter = 0;
    const uint8_t finetune = SampleInfo[note.Slot].Finetune;

    if (cell.Effect == 3 || cell.Effect == 5) {
      // Tone portamento: the note only sets where the slide goes.
      if (cell.NoteIndex != 0) {
        note.NoteIndex = cell.NoteIndex;
        ch.TargetPeriod = LimitPeriod(PeriodTable[finetune][cell.NoteIndex]);
      }
    } else if (cell.Period != 0) {
      // A note from the table takes the sample's finetune; any other period plays as written.
      uint16_t period = cell.Period;
      if (cell.NoteIndex != 0) {
        period = PeriodTable[finetune][cell.NoteIndex];
        note.NoteIndex = cell.NoteIndex;
      }
      ch.Period = ch.TargetPeriod = LimitPeriod(period);
      note.Frequency = FrequencyTable[ch.Period];
      note.Start = NoteStartDecision::StartNow;
    }

    // A sample number restores its volume; a different sample restarts the voice.
    if (cell.Sample != 0) {
      note.Volume = SampleInfo[note.Slot].Volume;
      if (note.Slot != ch.Sample) note.Start = NoteStartDecision::StartNow;
    }

    // Playback skips the two bytes in front of the data.
    note.StartOffset = SampleInfo[note.Slot].Length != 0 ? 2 : 0;
    ch.OffsetMark = false;
    ApplyNoteEffect(c, note);

    ch.Volume = note.Volume;
    ch.NoteIndex = note.NoteIndex;
    ch.Sample = note.Slot;
    if ((ch.VibratoWaveform & 4) == 0) ch.VibratoPosition = 0;
    const uint16_t cardVolume = CardVolume(note.Volume);

    switch (note.Start) {
      case NoteStartDecision::StartNow:
        GusSetPan(voice, ch.Pan);
        StartSample(c, note.Slot, note.StartOffset, note.Frequency, cardVolume);
        break;
      case NoteStartDecision::DoNotStart:
        GusSetVolume(voice, cardVolume);
        break;
      case NoteStartDecision::StartLater:   // the note delay starts it
        break;
    }
  }
}

// The effects that change how the row's note starts.
void ApplyNoteEffect(uint8_t c, RowNote& note) {
  ChannelState& ch = Channels[c];
  const uint8_t x = note.Parameter >> 4, y = note.Parameter & 0x0F;
  switch (note.Effect) {
    case 0x9:   // sample offset: instead of the two bytes, not after them
      note.StartOffset = uint32_t(note.Parameter) * 256;
      ch.Effect = 0x9;
      ch.Parameter = note.Parameter;
      ch.OffsetMark = true;
      break;
    case 0xC:   // set volume
      note.Volume = note.Parameter > 64 ? 64 : note.Parameter;
      break;
    case 0xE:
      if (x == 0x4) {   // vibrato waveform; 3 (no waveform) keeps only the retain bit
        ch.Effect = 0xE;
        ch.Parameter = note.Parameter;
        ch.VibratoWaveform = (y & 3) == 3 ? y & 4 : y;
      } else if (x == 0xC && y == 0) {   // cut at once
        note.Start = NoteStartDecision::DoNotStart;
        GusStopVoice(uint8_t(c + 1));
      } else if (x == 0xD) {   // note delay
        note.Start = y != 0 ? NoteStartDecision::StartLater : NoteStartDecision::StartNow;
      }
      break;
    default:
      break;
  }
}
