#include "driver/intro.h"
#include "machine/dos.h"
#include "machine/errors.h"

namespace {

void WriteLine(const char* text) {
  if (!machine::ConsoleWrite(std::string(text) + "\n")) machine::RunError(101, "disk write error");
}

}  // namespace

void WriteClosingLines() {
  WriteLine("Done!");
  WriteLine("Geeze, only 30mins left til deadline! Argh!!!");
}

void CloseDown() { FreePages(); }

void TakeOutHandlers() {}
