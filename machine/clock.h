// The virtual clock. Time moves only when the foreground waits; every timer
// interrupt and every retrace end inside the waited span happens, in time
// order (a tick before a retrace end at the same moment), before the wait
// returns.
#pragma once
#include <cstdint>
#include <string_view>

#include "machine/host.h"
#include "machine/time.h"

namespace machine {

Time Now();
uint64_t TimerInterruptCount();   // timer interrupts taken since power-on
uint64_t RetracesEnded();         // also the number of the next frame to show

void AdvanceTo(Time t);
// A busy poll that found nothing new: on to the next timer interrupt.
void WaitNextTick();
// Pacing for loops without a retrace wait of their own.
void WaitNextRetrace();

// The show ends early (EarlyEnd) once the clock reaches this time.
void SetShowEnd(Time t);

void SetHost(Host* host);          // nullptr: nothing is shown
Host& CurrentHost();
void SetAudioSource(AudioSource* source);
// Sends the card's output up to Now() to the host.
void FlushAudio();

void SetMonitor(Monitor* monitor);
// A line for the trace: a scene began, the song was moved, ...
void TraceEvent(std::string_view text);
// The top of a pass of a scene's loop, where everything the scene needs to
// go on is in its globals: a snapshot taken here, restored, goes on from
// here (the timeline's ResumeIntro). The monitor is told; nothing else
// happens.
void ResumePoint();

void ResetClock();

}  // namespace machine
