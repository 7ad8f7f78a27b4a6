#include "machine/clock.h"

#include <limits>
#include <stdexcept>
#include <vector>

#include "machine/errors.h"
#include "machine/interrupts.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "machine/timer.h"
#include "machine/vga.h"

namespace machine {

namespace {

Host NullHost;

Time Current = 0;
uint64_t Interrupts = 0;
uint64_t Retraces = 0;
Time ShowEnd = std::numeric_limits<Time>::max();
Host* TheHost = &NullHost;
AudioSource* Audio = nullptr;
Monitor* TheMonitor = nullptr;
std::vector<int16_t> AudioBuffer;
std::vector<uint16_t> Keys;
SNAPSHOT_EXEMPT(NullHost, "the host's");
SNAPSHOT_EXEMPT(TheHost, "the host's");
SNAPSHOT_EXEMPT(TheMonitor, "the host's");
SNAPSHOT_EXEMPT(Audio, "the card's output to the clock, fitted with the card");
SNAPSHOT_EXEMPT(AudioBuffer, "scratch, emptied before each use");
SNAPSHOT_EXEMPT(Keys, "scratch, emptied before each use");

SNAPSHOT_STATE(Current);
SNAPSHOT_STATE(Interrupts);
SNAPSHOT_STATE(Retraces);
SNAPSHOT_STATE(ShowEnd);

void TakeTimerInterrupt() {
  if (!DeliverPendingIrq()) return;
  ++Interrupts;
  if (TheMonitor) TheMonitor->OnTick();
}

void EndOfRetrace() {
  FlushAudio();
  TheHost->WaitUntil(Current);
  TheHost->ShowFrame(Retraces, Current, VideoMemory, DacPalette());
  if (TheMonitor) TheMonitor->OnFrame(Retraces);
  ++Retraces;
  Keys.clear();
  const bool goOn = TheHost->Poll(Keys);
  for (uint16_t k : Keys) PushKey(k);
  if (!goOn) EndEarly();
}

}  // namespace

Time Now() { return Current; }
uint64_t TimerInterruptCount() { return Interrupts; }
uint64_t RetracesEnded() { return Retraces; }

void AdvanceTo(Time t) {
  CheckStop();
  TakeTimerInterrupt();   // one held back by a late EOI goes first
  for (;;) {
    const Time tick = NextTimerTick(), frame = RetraceEnd(Retraces);
    if (tick <= t && tick <= frame && tick <= ShowEnd) {
      Current = tick;
      TimerTickFired();
      RaiseTimerIrq();
      TakeTimerInterrupt();
    } else if (frame <= t && frame <= ShowEnd) {
      Current = frame;
      EndOfRetrace();
    } else if (ShowEnd <= t) {
      Current = ShowEnd;
      FlushAudio();
      EndEarly();
    } else {
      break;
    }
  }
  if (t > Current) Current = t;
}

void WaitNextTick() {
  const uint64_t before = Interrupts;
  while (Interrupts == before) {
    if (!InterruptsEnabled() || TimerIrqInService())
      throw std::logic_error("waiting for a timer interrupt that cannot come");
    AdvanceTo(NextTimerTick());
  }
}

void WaitNextRetrace() { AdvanceTo(RetraceEnd(Retraces)); }

void SetShowEnd(Time t) { ShowEnd = t; }

void SetHost(Host* host) { TheHost = host ? host : &NullHost; }
Host& CurrentHost() { return *TheHost; }

void SetAudioSource(AudioSource* source) { Audio = source; }

void FlushAudio() {
  if (!Audio) return;
  AudioBuffer.clear();
  Audio->RenderUpTo(Current, AudioBuffer);
  if (!AudioBuffer.empty()) TheHost->QueueAudio(AudioBuffer.data(), AudioBuffer.size() / 2);
}

void SetMonitor(Monitor* monitor) { TheMonitor = monitor; }

void TraceEvent(std::string_view text) {
  if (TheMonitor) TheMonitor->OnEvent(text);
}

void ResumePoint() {
  if (TheMonitor) TheMonitor->OnResumePoint();
}

void ResetClock() {
  Current = 0;
  Interrupts = 0;
  Retraces = 0;
  ShowEnd = std::numeric_limits<Time>::max();
  TheHost = &NullHost;
  Audio = nullptr;
  TheMonitor = nullptr;
}

}  // namespace machine
