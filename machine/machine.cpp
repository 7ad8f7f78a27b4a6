#include "machine/machine.h"

#include <chrono>
#include <cstring>
#include <ctime>

#include "machine/bios.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/interrupts.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/runtime.h"
#include "machine/timer.h"
#include "machine/ultrasound.h"
#include "machine/vga.h"

namespace machine {

void ResetMachine(uint32_t timeOfDay) {
  DetachAllDevices();
  ResetClock();
  ResetHeap();
  ResetInterrupts();
  ResetTimer();
  ResetVga();
  ResetBios(timeOfDay);
  ResetDos();
  ClearKeys();
  ResetRuntime();
  ResetStop();
  std::memset(VideoMemory, 0, sizeof VideoMemory);
}

void PowerOn(const PowerOnSettings& s, Host* host, Monitor* monitor) {
  const bool stop = StopRequested();   // a replay must not eat a Ctrl-C
  ResetMachine(s.timeOfDay);
  if (stop) RequestStop();
  SetDosDirectory(s.dir);
  SetFixedSeed(s.seed);
  if (s.end) SetShowEnd(*s.end);
  if (s.soundCard) AttachSoundCard();
  SetHost(host);
  SetMonitor(monitor);
}

uint32_t HostTimeOfDay() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return uint32_t(seconds * BiosTicksPerDay / 86400);
}

}  // namespace machine
