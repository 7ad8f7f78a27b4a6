// The intro's entry, start-up and closing.
#pragma once

// Runs start-up, the timeline and closing. The result is the exit code: 0, or
// the number of a run-time error.
int IntroMain();
// Runs the timeline from step `step` (0 .. TimelineSteps() - 1), then the
// closing, as IntroMain does, on a machine restored from a snapshot taken
// at that step's "begin" event, or, insideStep, at a machine::ResumePoint
// of the step's loop.
int ResumeIntro(int step, bool insideStep = false);

void StartUp();
// Closing steps 1 and 2: the two console lines.
void WriteClosingLines();
// Closing from the hook removal on, for what start-up got to set up.
void CloseDown();
// After a run-time error: the tick hook, then the player clock, taken out.
void TakeOutHandlers();

// Discards pending keystrokes through DOS.
void FlushKeyboard();

void AllocatePages();
void FreePages();
bool PagesAllocated();
void ForgetPages();
