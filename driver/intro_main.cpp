#include "driver/intro.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"

int IntroMain() {
  machine::TraceEvent("begin program");
  int code = 0;
  try {
    StartUp();
    RunTimeline();
    WriteClosingLines();
    CloseDown();
  } catch (const machine::EarlyEnd&) {
    CloseDown();
  } catch (const machine::RunErrorExit& e) {
    machine::ConsoleWrite(machine::RunErrorLine(e) + "\n");
    TakeOutHandlers();
    code = e.code;
  }
  machine::TraceEvent("end program");
  return code;
}
