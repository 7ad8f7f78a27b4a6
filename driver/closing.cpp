#include "driver/intro.h"
#include "gfx/tick_hook.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player_clock.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"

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
  // An early end can come while the title or a parade object is loaded.
  if (ObjectLoaded(TitleObject)) FreeObject(TitleObject);
  if (ObjectLoaded(parade::Model)) FreeObject(parade::Model);
  FreePages();
}

// Whatever vector 8 leads to says what is installed: the tick hook in front
// of the player clock, which is in front of the BIOS clock.
void TakeOutHandlers() {
  if (machine::DosGetVector(8) == TimerChain) RemoveTickHook();
  if (machine::DosGetVector(8) == TimerInterrupt) PlayerStop();
}
