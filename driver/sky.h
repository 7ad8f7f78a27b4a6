// The sky fading in row by row, the thicket, and the sunrise with the
// presented-at caption written glyph by glyph.
#pragma once
#include <cstdint>

extern int16_t SunX;        // left column of the sun
extern int16_t SunY;        // top row of the sun
extern int16_t SunFrame;    // 0..14 the first frame of the sun, 15..29 the second
extern int16_t RiseRow;     // row of the rising line in order 5
extern int16_t PenX;        // left column of the glyph being opened
extern int16_t PenY;        // top row of the caption line
extern int16_t GlyphStep;   // 3..0: the pair of glyph columns the next step draws
extern int16_t StepDelay;   // frames since the last writer step

// Four lines, each ended by a carriage return, then a zero.
extern const char CaptionText[];
extern uint16_t CaptionPosition;   // index of the character being opened

void Sky();              // 63 frames of fade
void Thicket();          // 301 strokes at once
void CaptionSetup();     // and the song moved to order 4, row 10
void CaptionWait();      // until order 4, row 15
void SunriseCaption();   // until order 5, row 23, where the song is set back; also resumes the scene
void CaptionWriter();
