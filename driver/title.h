// The title and subtitle faded in and slid left, the particle rain behind
// them and the downward wipe that blacks the screen out.
#pragma once

void TitleReveal();    // title and subtitle shown, colour 16 fades in: 32 frames
void TitleWait();      // until row 15 of the order playing
void TitleSlide();     // both slide left, the side column cleared: 41 frames
void ParticleRain();   // until the first frame that ends on row 48 or later
void DownwardWipe();   // a line down the screen, black behind it: 141 frames
