#include "music/player_clock.h"

#include "machine/dos.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "music/channel_voice.h"
#include "music/gus.h"

alignas(4) uint8_t SongPositionBytes[4];
uint8_t& CurrentOrder = SongPositionBytes[0];
uint8_t& CurrentRow = SongPositionBytes[1];
uint8_t& NextOrder = SongPositionBytes[2];
uint8_t& NextRow = SongPositionBytes[3];

uint8_t RowTick;
uint8_t Speed;
uint8_t Tempo;
bool JumpPending;
uint16_t TimerDivisor;
uint16_t TimerAccumulator;
machine::InterruptHandler PreviousTimerHandler;
SNAPSHOT_STATE(SongPositionBytes);
SNAPSHOT_STATE(RowTick);
SNAPSHOT_STATE(Speed);
SNAPSHOT_STATE(Tempo);
SNAPSHOT_STATE(JumpPending);
SNAPSHOT_STATE(TimerDivisor);
SNAPSHOT_STATE(TimerAccumulator);
SNAPSHOT_STATE(PreviousTimerHandler);

namespace {

constexpr uint32_t PitClock = 1193182;
constexpr uint16_t StartDivisor = 23863;   // 50 ticks a second
constexpr uint16_t StopDivisor = 0xFFFF;

void ClearSongPosition() {
  CurrentOrder = CurrentRow = NextOrder = NextRow = 0;
  RowTick = 0;
}

}  // namespace

// Counter 0, low byte then high byte, square wave.
void SetTimerRate(uint16_t divisor) {
  machine::Cli();
  machine::PortOut8(0x43, 0x36);
  machine::PortOut8(0x40, uint8_t(divisor));
  machine::PortOut8(0x40, uint8_t(divisor >> 8));
  machine::Sti();
}

// Tempo in beats a minute at four rows a beat of six ticks: tempo x 4 / 10
// ticks a second, in whole ticks.
void SetTempo(uint8_t value) {
  Tempo = value < 50 ? 50 : value;
  const uint32_t ticksPerSecond = Tempo * 4u / 10u;
  TimerDivisor = uint16_t(PitClock / ticksPerSecond);
  SetTimerRate(TimerDivisor);
}

void PlayerReset() {
  BuildFrequencyTable();
  for (uint8_t& p : OrderList) p = 0;
  for (ChannelState& ch : Channels) {
    ch.Volume = 64;
    ch.Period = ch.TargetPeriod = 0;
    ch.Sample = 0;
    ch.Pan = 7;
    ch.NoteIndex = 0;
  }
  for (SampleSlot& s : SampleInfo) s = SampleSlot{};
  for (PatternBlock*& p : Patterns) p = nullptr;
  for (uint8_t voice = 1; voice <= 14; ++voice) GusSetVolume(voice, 0);
  for (uint8_t voice = 1; voice <= 14; ++voice) GusStopVoice(voice);
  ClearSongPosition();
  for (uint32_t a = 0; a < 32; ++a) GusPoke(a, 0);
  NextDramAddress = 16;
  DramBankBase = 0;
  PreviousTimerHandler = machine::DosGetVector(8);
}

void PlayerStart() {
  for (ChannelState& ch : Channels) {
    ch = ChannelState{};
    ch.Period = ch.TargetPeriod = 428;
    ch.Pan = 7;
    ch.Effect = NoEffect;
  }
  Speed = 6;
  Tempo = 125;
  Channels[0].Pan = Channels[3].Pan = 7 - PanSeparation;
  Channels[1].Pan = Channels[2].Pan = 7 + PanSeparation;
  JumpPending = false;
  TimerAccumulator = 0;
  ClearSongPosition();
  machine::Cli();
  machine::DosSetVector(8, TimerInterrupt);
  TimerDivisor = StartDivisor;
  SetTimerRate(StartDivisor);
  machine::Sti();
}

// The timer back at its slow rate (65535, one short of the BIOS's), the old
// handler back in vector 8.
void PlayerStop() {
  TimerDivisor = StopDivisor;
  SetTimerRate(StopDivisor);
  machine::DosSetVector(8, PreviousTimerHandler);
  for (uint8_t voice = 1; voice <= 4; ++voice) GusStopVoice(voice);
}

// One player step: take over a requested position, move on at the row's end,
// then the row's notes and effects on its first tick and the tick effects.
void PlayerTick() {
  // Past the song's end (a request or a jump): back to order 0, same row.
  if (int16_t(CurrentOrder) > int16_t(SongLength) - 1) NextOrder = 0;
  CurrentOrder = NextOrder;
  CurrentRow = NextRow;

  if (RowTick >= Speed && Speed > 0) {
    RowTick = 0;
    // A break or jump already names the row to play.
    if (!JumpPending) ++CurrentRow;
    if (CurrentRow > 63) {
      ++CurrentOrder;
      CurrentRow = 0;
      if (int16_t(CurrentOrder) > int16_t(SongLength) - 1) CurrentOrder = 0;
    }
  }
  NextOrder = CurrentOrder;
  NextRow = CurrentRow;

  // Speed 0 halts the song: requests are still taken over, nothing plays on.
  if (Speed > 0) {
    ++RowTick;
    if (RowTick == 1) {
      ProcessRowNotes();
      ProcessRowEffects();
    }
    ProcessTickEffects();
  }
}

// Vector 8 while playing. The previous handler (the BIOS clock) still gets
// one call per 65536 timer input clocks, so the time of day keeps going.
void TimerInterrupt() {
  machine::Sti();
  PlayerTick();
  const uint16_t before = TimerAccumulator;
  TimerAccumulator = uint16_t(TimerAccumulator + TimerDivisor);
  if (TimerAccumulator < before) {
    machine::Cli();
    machine::CallAsInterrupt(PreviousTimerHandler);   // it sends the end of interrupt itself
  } else {
    machine::PortOut8(0x20, 0x20);
  }
}

void RequestSongPosition(uint8_t order, uint8_t row) {
  const bool enabled = machine::InterruptsEnabled();
  machine::Cli();
  NextOrder = order;
  NextRow = row;
  if (enabled) machine::Sti();
}
