#include <stdexcept>

#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/interrupts.h"
#include "music/module.h"
#include "music/player_clock.h"
#include "objects/object_over_picture.h"
#include "objects/object_parade.h"

namespace {

// The program starts as a fresh load leaves it, owning no memory, its song
// position at 0:0 (as the trace's start line shows). A run that ended in a
// run-time error gave nothing back, and a host may start the program again
// in the same process on a reset machine.
void ForgetEarlierRun() {
  for (uint8_t& b : SongPositionBytes) b = 0;
  ForgetPages();
  for (PatternBlock*& p : Patterns) p = nullptr;
  TitleObject = ObjectModel{};
  parade::Model = ObjectModel{};
}

// The show from `start`, then the closing; a run-time error or an early end
// closes as the program would.
template <class Start>
int RunToTheEnd(Start start) {
  int code = 0;
  try {
    start();
    machine::TraceEvent("end");
    WriteClosingLines();
    CloseDown();
  } catch (const machine::EarlyEnd&) {
    CloseDown();
  } catch (const machine::RunErrorExit& e) {
    machine::ConsoleWrite(machine::RunErrorLine(e) + "\n");
    TakeOutHandlers();
    code = e.code;
  } catch (const machine::Replay&) {
    throw;   // the host takes the machine elsewhere as it is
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

}  // namespace

int IntroMain() {
  ForgetEarlierRun();
  machine::TraceEvent("start");
  return RunToTheEnd([] {
    StartUp();
    RunTimeline();
  });
}

int ResumeIntro(int step, bool insideStep) {
  if (step < 0 || step >= TimelineSteps()) throw std::out_of_range("no such step");
  return RunToTheEnd([step, insideStep] { insideStep ? ResumeTimeline(step) : RunTimeline(step); });
}
