// The player clock on the timer interrupt, and the song position.
#pragma once
#include <cstdint>

#include "machine/interrupts.h"

// SongPosition (CurrentOrder, CurrentRow), written only by the player, and the
// request pair NextOrder, NextRow, adjacent in this order.
extern uint8_t SongPositionBytes[4];
extern uint8_t& CurrentOrder;
extern uint8_t& CurrentRow;     // 0..63
extern uint8_t& NextOrder;
extern uint8_t& NextRow;

extern uint8_t RowTick;         // ticks elapsed in the current row
extern uint8_t Speed;           // ticks per row; 0 halts the song
extern uint8_t Tempo;           // last tempo set
extern bool JumpPending;        // a break or jump on the current row
extern uint16_t TimerDivisor;
extern uint16_t TimerAccumulator;
extern machine::InterruptHandler PreviousTimerHandler;

void PlayerReset();
void PlayerStart();
void PlayerStop();
void SetTimerRate(uint16_t divisor);
void SetTempo(uint8_t value);
void TimerInterrupt();
void PlayerTick();

// The foreground moves the song: both bytes written with interrupts held off,
// so no tick takes over the new order with the old row.
void RequestSongPosition(uint8_t order, uint8_t row);
