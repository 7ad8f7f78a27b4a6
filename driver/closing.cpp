#include "driver/intro.h"
#include "driver/tick_hook.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player_clock.h"

namespace {

void WriteLine(const char* text) {
  if (!machine::ConsoleWrite(std::string(text) + "\n")) machine::RunError(101, "disk write error");
}

}  // namespace

void WriteClosingLines() {
  WriteLine("Done!");
  WriteLine("Geeze, only 30mins left til deadline! Argh!!!");
}

void CloseDown() {
  TakeOutHandlers();
  ReleasePatterns();
  GusSilenceAll();
  FreePages();
}

// Whatever vector 8 leads to says what is installed: the tick hook in front
// of the player clock, which is in front of the BIOS clock.
void TakeOutHandlers() {
  if (machine::DosGetVector(8) == TimerChain) RemoveTickHook();
  if (machine::DosGetVector(8) == TimerInterrupt) PlayerStop();
}
