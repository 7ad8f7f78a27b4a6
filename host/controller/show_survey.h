// A fast pass of the show from power-on, with nothing shown, no sound mixed
// and no waits: where each step begins and where the show ends, for the
// viewers' status and steps and for the checks of where a run may start,
// and, for a viewer's seeks, the keyframes that they restore (keyframes.h).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/controller/keyframes.h"
#include "host/controller/session.h"
#include "host/controller/show_map.h"
#include "machine/host.h"
#include "machine/snapshot.h"

namespace host {

// What a pass notes of an event of the show: where a step begins and its
// keyframe (when it keeps them), or where the closing begins, each the first
// time it is seen.
struct Noted {
  std::optional<int> began;   // a step began: its index, -1 for a name not known
  bool mapped = false;        // the map learnt something
};
Noted NoteEvent(std::string_view text, ShowMap& map, Keyframes* keyframes);

struct Survey {
  ShowMap map;
  Keyframes keyframes;   // none unless asked for
  int code = 0;          // 0, or the run-time error that ended the pass
};

// With keyframes inside the steps as far apart as the spacing says; with
// none, the map alone.
Survey SurveyShow(const Session& session, std::optional<KeyframeSpacing> keyframes = KeyframeSpacing{});

}  // namespace host
