// A fast pass of the show from power-on, with nothing shown, no sound mixed
// and no waits: where each step begins and where the show ends, for the
// viewers' status and steps and for the checks of where a run may start,
// and the machine as it is at each step's beginning, for seeks: a keyframe.
#pragma once
#include <string>
#include <vector>

#include "host/controller/session.h"
#include "host/controller/show_map.h"
#include "machine/host.h"
#include "machine/snapshot.h"

namespace host {

// The machine at power-on for a session: the show's object files, its seed,
// its end and its sound card, with host and monitor attached.
void PowerOnShow(const Session& session, machine::Host* host, machine::Monitor* monitor);

// The machine at each step's beginning, where the intro holds nothing in
// local variables: restored, the show goes on from there as a pass from
// power-on does. By step; an empty one is not known.
using Keyframes = std::vector<machine::Snapshot>;

struct Survey {
  ShowMap map;
  Keyframes keyframes;
  int code = 0;   // 0, or the run-time error that ended the pass
};

Survey SurveyShow(const Session& session);

}  // namespace host
