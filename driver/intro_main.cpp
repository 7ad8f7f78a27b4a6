#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/interrupts.h"

int IntroMain() {
  machine::TraceEvent("start");
  int code = 0;
  try {
    StartUp();
    RunTimeline();
    machine::TraceEvent("end");
    WriteClosingLines();
    CloseDown();
  } catch (const machine::EarlyEnd&) {
    CloseDown();
  } catch (const machine::RunErrorExit& e) {
    machine::ConsoleWrite(machine::RunErrorLine(e) + "\n");
    TakeOutHandlers();
    code = e.code;
  } catch (...) {
    // Whatever else goes wrong, the timer must not go on leading into a
    // program that has left.
    machine::Sti();
    TakeOutHandlers();
    throw;
  }
  machine::TraceEvent("exit");
  return code;
}
