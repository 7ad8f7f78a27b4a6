// A fast pass of the show from power-on, with nothing shown, no sound mixed
// and no waits: where each step begins and where the show ends, for the
// viewers' status and steps and for the checks of where a run may start,
// and, for a viewer's seeks, the keyframes that they restore (keyframes.h).
//
// It can be made in one go or a slice at a time, for a face that must not
// be kept from its events for long (the page): a slice goes on from the
// keyframe where the one before stopped, and stops at the first keyframe
// it takes once its time is up.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/controller/face.h"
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
  bool done = false;     // the pass is over; until then it goes on from its last keyframe
};

// A survey made a slice at a time. The machine is the survey's during a
// slice: a caller with a show running puts it aside first and back after.
class SurveySlices {
 public:
  // With keyframes inside the steps as far apart as the spacing says; with
  // none, the map alone, which is made in one slice. `found` is a survey
  // of the same session to go on with.
  explicit SurveySlices(const Session& session, std::optional<KeyframeSpacing> keyframes = KeyframeSpacing{},
                        Survey found = Survey());

  // Goes on for about that many seconds of wall time, to the next keyframe
  // taken after them (at once, with none); the whole survey when there is
  // no limit. A face that wants its turns has them meanwhile, at frames
  // of the show. Whether it is done.
  bool Slice(std::optional<double> seconds = std::nullopt, Clocks* turns = nullptr);
  bool Done() const { return survey_.done; }
  const Survey& Found() const { return survey_; }

 private:
  Session session_;
  bool keyframes_;
  Survey survey_;
};

// The whole survey in one go; for a face that wants its turns
// (Clocks::WorkSlice), a slice at a time with a turn between slices.
Survey SurveyShow(const Session& session, std::optional<KeyframeSpacing> keyframes = KeyframeSpacing{},
                  Clocks* turns = nullptr);

}  // namespace host
