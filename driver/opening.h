// The first scene: racing lines, the side column, the waving logo strip,
// the caption strip, the gradient wave and the fade of colour 1, each keyed
// to the song position.
#pragma once
#include <cstdint>

extern uint16_t RaceStep;      // 0..320; from order 2 row 15 the fade level of colour 1
extern uint16_t ColumnHeight;  // rows of the side column, 0..200
extern uint16_t StripX;        // reference x of the logo strip, 40..236
extern uint16_t StripPhase;    // cosine index of the strip's first row
extern uint16_t StripLines;    // the strip shows logo rows 0..StripLines div 2; 3..54
extern int16_t StripDrop;      // rows the strip has sunk, 0..32
extern int16_t CaptionX;       // x of the caption strip, 42..78
extern int16_t WaveTop;        // first band of the wave; places the downward line
extern int16_t RampBuilt;      // colour pairs of the wave's source row, 0..127
extern int16_t WavePhase;      // cosine index of the wave's first band

void OpeningScene();
// The scene's frames from the top of a pass on, until the first that sees
// order 3: the scene resumed from a snapshot taken there.
void OpeningLoop();
