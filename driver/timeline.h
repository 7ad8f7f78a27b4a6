// The fixed list of scenes, keyed to the song position.
#pragma once
#include <cstdint>

// The steps from `first` on.
void RunTimeline(int first = 0);
// Step `step` from the top of a pass of its loop (a machine restored from a
// snapshot taken at its machine::ResumePoint), then the steps after it.
void ResumeTimeline(int step);

// The steps of the timeline in order, named as their trace lines name them.
int TimelineSteps();
const char* TimelineStepName(int index);   // 0 .. TimelineSteps() - 1
// Its title for the viewers, in plain words: "Landscape", "Particle rain".
const char* TimelineStepTitle(int index);
// Moves the song: the player shows the pair from its next tick and plays on
// from the row after it.
void RequestPosition(uint8_t order, uint8_t row);
