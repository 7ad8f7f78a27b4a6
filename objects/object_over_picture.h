// The title object approaching and spinning over the stretched first
// picture, as a shift of the picture's colours.
#pragma once
#include <cstdint>

#include "objects/object_model.h"

// Loaded at start-up from "Pros3.Jaf"; freed when the scene ends.
extern ObjectModel TitleObject;

namespace over_picture {
extern int16_t CentreX, CentreY;   // 160, 100
extern int16_t CameraZ;            // -950 rising to -150 by 10 a pass
extern int16_t AngleA, AngleB, AngleC;
extern int16_t FrameCount;         // passes of the main loop done
extern uint16_t RevealHeight;      // rows the stretched picture covers
}  // namespace over_picture

// The upper half of the picture stretched down until it fills the screen,
// then 364 passes of the title over it, the last 64 fading colours 0..63
// out. Frees TitleObject.
void ObjectOverPicture();
// The passes over the picture from the top of one on, then TitleObject
// freed: the scene resumed from a snapshot taken there.
void OverPictureLoop();
