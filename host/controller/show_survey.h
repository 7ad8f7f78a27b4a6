// A fast pass of the show from power-on, with nothing shown, no sound played
// and no waits: where each step begins and where the show ends, for the
// viewers' status and steps and for the checks of where a run may start.
#pragma once
#include <string>

#include "host/controller/run_controller.h"
#include "host/controller/show_map.h"
#include "machine/host.h"

namespace host {

// The machine at power-on for a session: the show's object files, its seed,
// its end and its sound card, with host and monitor attached.
void PowerOnShow(const Session& session, machine::Host* host, machine::Monitor* monitor);

struct Survey {
  ShowMap map;
  int code = 0;   // 0, or the run-time error that ended the pass
};

Survey SurveyShow(const Session& session);

}  // namespace host
