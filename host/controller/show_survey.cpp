#include "host/controller/show_survey.h"

#include <chrono>
#include <limits>
#include <utility>

#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/player_clock.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// A slice stops here: the pass is left where it is, to go on later from the
// keyframe it has just taken.
struct SliceOver {};

// Takes the begin lines, the keyframes (when it keeps them) and the closing;
// the frames, the sound and the console text go nowhere. Once the slice's
// time is up, the next keyframe it takes ends the slice. A face that wants
// its turns has one at a frame's end or an event whenever it is due.
class Surveyor final : public machine::Host, public machine::Monitor {
 public:
  Surveyor(Survey& survey, bool keyframes, std::optional<Clock::time_point> until, Clocks* turns)
      : s_(survey),
        keyframes_(keyframes),
        until_(until),
        taken_(survey.keyframes.List().size()),
        turns_(turns),
        turned_(turns ? turns->WallSeconds() : 0) {}
  bool Console(std::string_view) override { return true; }
  void WaitUntil(machine::Time) override { TurnWhenDue(); }
  void OnEvent(std::string_view text) override {
    TurnWhenDue();
    NoteEvent(text, s_.map, keyframes_ ? &s_.keyframes : nullptr);
    StopWhenDue();
  }
  void OnResumePoint() override {
    if (!keyframes_) return;
    s_.keyframes.ResumePoint();
    StopWhenDue();
  }

 private:
  void TurnWhenDue() {
    if (!turns_ || turns_->WallSeconds() - turned_ < turns_->WorkSlice()) return;
    turns_->Nap(0);
    turned_ = turns_->WallSeconds();
  }
  void StopWhenDue() {
    const size_t taken = s_.keyframes.List().size();
    if (taken == taken_) return;
    taken_ = taken;
    if (until_ && Clock::now() >= *until_) throw SliceOver{};
  }

  Survey& s_;
  bool keyframes_;
  std::optional<Clock::time_point> until_;
  size_t taken_;
  Clocks* turns_;
  double turned_;
};

}  // namespace

Noted NoteEvent(std::string_view text, ShowMap& map, Keyframes* keyframes) {
  constexpr std::string_view Begin = "begin ";
  const StepMark now{machine::RetracesEnded(), machine::Now(), CurrentOrder, CurrentRow};
  Noted noted;
  if (text.substr(0, Begin.size()) == Begin) {
    const int step = StepIndex(std::string(text.substr(Begin.size())));
    noted.began = step;
    if (step < 0) return noted;
    if (keyframes) keyframes->StepBegins(step);
    noted.mapped = !map.Step(step);
    if (noted.mapped) map.StepBegins(step, now);
  } else if (text == "end" && !map.End()) {
    map.ClosingBegins(now, machine::RetracesEnded() - 1);
    noted.mapped = true;
  }
  return noted;
}

SurveySlices::SurveySlices(const Session& session, std::optional<KeyframeSpacing> keyframes, Survey found)
    : session_(session), keyframes_(keyframes.has_value()), survey_(std::move(found)) {
  if (!survey_.done && survey_.keyframes.List().empty())
    survey_ = Survey{ShowMap(), Keyframes(keyframes.value_or(KeyframeSpacing{})), 0, false};
}

// From power-on, or from the last keyframe: the latest place the survey has
// reached, as a slice only ever stops at a keyframe it has just taken.
bool SurveySlices::Slice(std::optional<double> seconds, Clocks* turns) {
  if (survey_.done) return true;
  std::optional<Clock::time_point> until;
  if (seconds && keyframes_)
    until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*seconds));
  Surveyor surveyor(survey_, keyframes_, until, turns && turns->WorkSlice() > 0 ? turns : nullptr);
  const bool mixing = machine::SoundCardMixing();
  machine::SetSoundCardMixing(false);   // nobody hears it; the voices still move
  const std::vector<Keyframe>& list = survey_.keyframes.List();
  try {
    if (list.empty()) {
      machine::PowerOn(session_.Machine(), &surveyor, &surveyor);
      survey_.keyframes.PassStarts(-1);
      survey_.code = IntroMain();
    } else {
      const Keyframe& last = list.back();
      const int step = last.step;
      const bool inside = last.inside;
      machine::RestoreSnapshot(last.snapshot);
      machine::SetHost(&surveyor);
      machine::SetMonitor(&surveyor);
      machine::SetDosDirectory(session_.dir);
      machine::SetShowEnd(session_.until ? machine::FromSeconds(*session_.until)
                                         : std::numeric_limits<machine::Time>::max());
      survey_.keyframes.PassStarts(inside ? step : step - 1);
      survey_.code = ResumeIntro(step, inside);
    }
    survey_.done = true;
  } catch (const SliceOver&) {
  } catch (const machine::EarlyEnd&) {
    survey_.done = true;
  }
  machine::SetSoundCardMixing(mixing);
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
  return survey_.done;
}

Survey SurveyShow(const Session& session, std::optional<KeyframeSpacing> keyframes, Clocks* turns) {
  SurveySlices survey(session, keyframes);
  if (turns && turns->WorkSlice() > 0)
    while (!survey.Slice(turns->WorkSlice(), turns)) turns->Nap(0);
  else
    survey.Slice();
  return survey.Found();
}

}  // namespace host
