#include "music/channel_voice.h"
#include "music/gus.h"
#include "music/player_clock.h"
#include "music/tables.h"

namespace {

// The effect countdown: the tick work starts on the row's first tick (0),
// second tick (2) or tick y + 1 (note delay).
constexpr uint8_t FromFirstTick = 0;
constexpr uint8_t FromSecondTick = 2;

void TonePortamento(uint8_t c, uint8_t speed) {
  ChannelState& ch = Channels[c];
  int32_t period = ch.Period;
  if (period < ch.TargetPeriod) {
    period += speed;
    if (period > ch.TargetPeriod) period = ch.TargetPeriod;
  } else {
    period -= speed;
    if (period < 0) period = LowestPeriod;
    if (period < ch.TargetPeriod) period = ch.TargetPeriod;
  }
  ch.Period = LimitPeriod(period);
  SendFrequency(c, ch.Period);
}

// Only the card hears the vibrato; the channel's period stays.
void Vibrato(uint8_t c) {
  ChannelState& ch = Channels[c];
  uint8_t waveform = ch.VibratoWaveform & 3;
  if (waveform == 3) waveform = 0;
  const uint8_t speed = ch.VibratoMemory >> 4, depth = ch.VibratoMemory & 0x0F;
  const int32_t delta = VibratoTable[waveform][ch.VibratoPosition] * depth / 64;
  SendFrequency(c, LimitPeriod(ch.Period + delta));
  ch.VibratoPosition = uint8_t(ch.VibratoPosition + speed);
  if (ch.VibratoPosition > 63) ch.VibratoPosition = uint8_t(ch.VibratoPosition - 64);
}

// Down by the low nibble when it is set, else up by the high nibble.
void VolumeSlide(uint8_t c) {
  ChannelState& ch = Channels[c];
  const uint8_t down = ch.Parameter & 0x0F, up = ch.Parameter >> 4;
  if (down != 0)
    ch.Volume = ch.Volume > down ? uint8_t(ch.Volume - down) : 0;
  else
    ch.Volume = ch.Volume + up < 64 ? uint8_t(ch.Volume + up) : 64;
  SendVolume(c);
}

void ExtendedRowEffect(uint8_t c, uint8_t xy) {
  ChannelState& ch = Channels[c];
  const uint8_t x = xy >> 4, y = xy & 0x0F;
  ch.Effect = 0xE;
  ch.Parameter = xy;
  switch (x) {
    case 0x1:   // fine portamento up
      ch.Period = LimitPeriod(ch.Period - y);
      SendFrequency(c, ch.Period);
      break;
    case 0x2:   // fine portamento down
      ch.Period = LimitPeriod(ch.Period + y);
      SendFrequency(c, ch.Period);
      break;
    case 0x4:   // vibrato waveform
      ch.VibratoWaveform = y;
      break;
    case 0x5:   // finetune: a change of the sample, for all its later notes
      SampleInfo[ch.Sample].Finetune = y;
      break;
    case 0x8:   // pan
      ch.Pan = y;
      GusSetPan(uint8_t(c + 1), y);
      break;
    case 0x9:   // retrigger every y ticks; E90 keeps the count running
      if (y != 0) ch.RetriggerCounter = y;
      break;
    case 0xA:   // fine volume up
      ch.Volume = ch.Volume + y < 64 ? uint8_t(ch.Volume + y) : 64;
      SendVolume(c);
      break;
    case 0xB:   // fine volume down
      ch.Volume = ch.Volume > y ? uint8_t(ch.Volume - y) : 0;
      SendVolume(c);
      break;
    case 0xD:   // note delay: the note starts on tick y + 1
      if (y != 0)
        ch.EffectCountdown = uint8_t(y + 1);
      else
        ch.Effect = NoEffect;
      break;
    default:    // stored, nothing more: E0, E3, E6, E7, EC (on the ticks), EE, EF
      break;
  }
}

}  // namespace

// The effects' row set-up, on the row's first tick after the notes.
void ProcessRowEffects() {
  NextOrder = CurrentOrder;
  NextRow = CurrentRow;
  JumpPending = false;
  const PatternCell* row = CurrentRowCells();
  for (uint8_t c = 0; c < ChannelCount; ++c) {
    ChannelState& ch = Channels[c];
    // The note already took its sample offset.
    if (ch.OffsetMark) {
      ch.OffsetMark = false;
      continue;
    }
    ch.EffectCountdown = FromFirstTick;
    ch.Effect = NoEffect;
    const uint8_t effect = row[c].Effect, xy = row[c].Parameter;
    const uint8_t x = xy >> 4, y = xy & 0x0F;
    switch (effect) {
      case 0x0:   // arpeggio; 000 is no effect
        if (xy == 0) break;
        ch.Effect = 0x0;
        ch.Parameter = xy;
        ch.ArpeggioOffset1 = x;
        ch.ArpeggioOffset2 = y;
        ch.ArpeggioTick = 0;
        break;
      case 0x1:   // portamento up
      case 0x2:   // portamento down
        ch.Effect = effect;
        ch.Parameter = xy;
        ch.EffectCountdown = FromSecondTick;
        break;
      case 0x3:   // tone portamento, 300 goes on at the last speed
        if (xy != 0) ch.PortamentoSpeed = xy;
        ch.Effect = 0x3;
        ch.Parameter = ch.PortamentoSpeed;
        ch.EffectCountdown = FromSecondTick;
        break;
      case 0x4: {   // vibrato; a zero nibble keeps the remembered one
        const uint8_t speed = x != 0 ? x : ch.VibratoMemory >> 4;
        const uint8_t depth = y != 0 ? y : ch.VibratoMemory & 0x0F;
        ch.Effect = 0x4;
        ch.VibratoMemory = ch.Parameter = uint8_t(speed * 16 + depth);
        break;
      }
      case 0x5:   // tone portamento + volume slide
      case 0x6:   // vibrato + volume slide
        ch.Effect = effect;
        ch.Parameter = y != 0 ? y : xy;
        break;
      case 0x7:
      case 0x8:
        ch.Effect = effect;
        ch.Parameter = xy;
        break;
      case 0x9:   // sample offset on a row without a note: move the playing voice
        ch.Effect = 0x9;
        ch.Parameter = xy;
        GusSetPosition(uint8_t(c + 1), SampleAddress[ch.Sample] + uint32_t(xy) * 256);
        break;
      case 0xA:   // volume slide
        ch.Effect = 0xA;
        ch.Parameter = y != 0 ? y : xy;
        ch.EffectCountdown = FromSecondTick;
        break;
      case 0xB:   // position jump, to row 0 of an order below PatternCount
        if (xy < PatternCount) {
          NextOrder = xy;
          NextRow = 0;
          JumpPending = true;
        }
        break;
      case 0xC:   // set volume
        ch.Effect = 0xC;
        ch.Parameter = xy > 64 ? 64 : xy;
        ch.Volume = ch.Parameter;
        SendVolume(c);
        break;
      case 0xD:   // pattern break: the next order, at row x * 10 + y
        NextOrder = uint8_t(CurrentOrder + 1);
        NextRow = uint8_t(x * 10 + y);
        JumpPending = true;
        break;
      case 0xE:
        ExtendedRowEffect(c, xy);
        break;
      case 0xF:   // speed up to 32 (0 halts the song), tempo above
        ch.Effect = 0xF;
        ch.Parameter = xy;
        if (xy > 32)
          SetTempo(xy);
        else
          Speed = xy;
        break;
    }
  }
}

// The effects' work on every tick, the row's first included.
void ProcessTickEffects() {
  for (uint8_t c = 0; c < ChannelCount; ++c) {
    ChannelState& ch = Channels[c];
    if (ch.EffectCountdown > 0) --ch.EffectCountdown;
    if (ch.EffectCountdown != 0) continue;
    const uint8_t y = ch.Parameter & 0x0F;
    switch (ch.Effect) {
      case 0x0: {   // arpeggio: note, note + x, note + y, in turn
        const uint8_t n = ch.ArpeggioTick % 3;
        const uint8_t offset = n == 0 ? 0 : n == 1 ? ch.ArpeggioOffset1 : ch.ArpeggioOffset2;
        SendFrequency(c, NotePeriod(ch, offset));
        ++ch.ArpeggioTick;
        break;
      }
      case 0x1:   // portamento up
        ch.Period = LimitPeriod(ch.Period - ch.Parameter);
        SendFrequency(c, ch.Period);
        break;
      case 0x2:   // portamento down
        ch.Period = LimitPeriod(ch.Period + ch.Parameter);
        SendFrequency(c, ch.Period);
        break;
      case 0x3:
        TonePortamento(c, ch.PortamentoSpeed);
        break;
      case 0x4:
        Vibrato(c);
        break;
      case 0x5:
        VolumeSlide(c);
        TonePortamento(c, ch.PortamentoSpeed);
        break;
      case 0x6:
        Vibrato(c);
        VolumeSlide(c);
        break;
      case 0xA:
        VolumeSlide(c);
        break;
      case 0xE:
        switch (ch.Parameter >> 4) {
          case 0x9:   // retrigger the note every y ticks
            if (--ch.RetriggerCounter == 0) {
              GusSetPosition(uint8_t(c + 1), SampleAddress[ch.Sample] + 2);
              ch.RetriggerCounter = y;
            }
            break;
          case 0xC:   // note cut on tick y + 1; the channel keeps its volume
            if (y == 0)
              GusSetVolume(uint8_t(c + 1), 0);
            else
              ch.Parameter = uint8_t(ch.Parameter - 1);
            break;
          case 0xD:   // the delayed note starts, once
            GusSetPan(uint8_t(c + 1), ch.Pan);
            StartSample(c, ch.Sample, 2, FrequencyTable[ch.Period], CardVolume(ch.Volume));
            ch.Effect = NoEffect;
            break;
        }
        break;
      default:
        break;
    }
  }
}
