// The interludes between the larger scenes: the bouncing bars, the curtain
// wipe with its grey fade, and the greetings.
#pragma once
#include <cstdint>

extern uint16_t BarPos;     // edge position in 1/256 rows; 51200 is row 200
extern uint16_t BarPrev;    // BarPos of the frame before
extern int16_t BarSpeed;    // speed numerator, wraps on overflow
extern int16_t BarScale;    // speed divisor, doubled at each bounce
extern uint16_t CurtainReach;   // columns swept so far
extern uint16_t CurtainPrev;    // CurtainReach of the pass before

void BouncingBars();   // 16 frames of colour change, then six bounces
void CurtainWipe();    // 16 columns a player tick
void GreyFade();       // colour 2 from (60, 60, 60) to black: 61 frames
void GreetsScreen();   // 113 frames
