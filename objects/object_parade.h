// The parade: five objects one after another, each spinning, receding and
// sliding off sideways, shaded through a colour ramp of its own.
#pragma once
#include <cstdint>

#include "objects/object_model.h"

namespace parade {
extern ObjectModel Model;          // each object in turn, empty between them
extern int16_t CentreX, CentreY;
extern int16_t CameraZ;            // 20 at an object's start, then receding
extern int16_t AngleA, AngleB, AngleC;
extern int16_t FrameCount;         // frames shown of the current object
extern int16_t Shown;              // the object of the parade being shown, 0..4
}  // namespace parade

// Shows one loaded model for Frames frames (once when Frames is 0): the
// angles turn by 2 * Spin degrees and the eye moves back by 2 * Recede per
// tick; CentreX moves by Slide pixels a frame over the last 90 frames.
// PaletteType 1..5 picks the ramp on entries 128 down to 1.
void ShowObject(ObjectModel& model, int16_t SpinA, int16_t SpinB, int16_t SpinC, int16_t Recede, int16_t Frames,
                int16_t Slide, int16_t PaletteType);
// ShowObject's frames from the top of a pass on.
void SpinObject(ObjectModel& model, int16_t SpinA, int16_t SpinB, int16_t SpinC, int16_t Recede, int16_t Frames,
                int16_t Slide);
void ObjectParade();
// The parade from the top of a pass of SpinObject on: the rest of the
// object being shown, then the objects after it. The scene resumed from a
// snapshot taken there.
void ParadeLoop();
