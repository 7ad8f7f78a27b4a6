#include "host/controller/show_survey.h"

#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/runtime.h"
#include "machine/ultrasound.h"
#include "music/player_clock.h"

namespace host {

void PowerOnShow(const Session& session, machine::Host* host, machine::Monitor* monitor) {
  // A Ctrl-C must survive the reset, or a replay would eat it.
  const bool stop = machine::StopRequested();
  machine::ResetMachine(session.timeOfDay);
  if (stop) machine::RequestStop();
  machine::SetDosDirectory(session.dir);
  machine::SetFixedSeed(session.seed);
  if (session.until) machine::SetShowEnd(machine::FromSeconds(*session.until));
  // Without a card the probe finds nothing (an empty bus reads FFh) and the
  // show keeps its timing, silently.
  if (session.sound) machine::AttachSoundCard();
  machine::SetHost(host);
  machine::SetMonitor(monitor);
}

namespace {

// Takes the begin lines, the keyframes and the closing; the frames, the
// sound and the console text go nowhere.
class Surveyor final : public machine::Host, public machine::Monitor {
 public:
  explicit Surveyor(Survey& survey) : s_(survey) {}
  bool Console(std::string_view) override { return true; }
  void OnEvent(std::string_view text) override { NoteEvent(text, s_.map, s_.keyframes); }
  void OnResumePoint() override { s_.keyframes.ResumePoint(); }

 private:
  Survey& s_;
};

}  // namespace

Noted NoteEvent(std::string_view text, ShowMap& map, Keyframes& keyframes) {
  constexpr std::string_view Begin = "begin ";
  const StepMark now{machine::RetracesEnded(), machine::Now(), CurrentOrder, CurrentRow};
  Noted noted;
  if (text.substr(0, Begin.size()) == Begin) {
    const int step = StepIndex(std::string(text.substr(Begin.size())));
    noted.began = step;
    if (step < 0) return noted;
    keyframes.StepBegins(step);
    noted.mapped = !map.Step(step);
    if (noted.mapped) map.StepBegins(step, now);
  } else if (text == "end" && !map.End()) {
    map.ClosingBegins(now, machine::RetracesEnded() - 1);
    noted.mapped = true;
  }
  return noted;
}

Survey SurveyShow(const Session& session, KeyframeSpacing spacing) {
  Survey s{ShowMap(), Keyframes(spacing), 0};
  Surveyor surveyor(s);
  const bool mixing = machine::SoundCardMixing();
  machine::SetSoundCardMixing(false);   // nobody hears it; the voices still move
  PowerOnShow(session, &surveyor, &surveyor);
  s.keyframes.PassStarts(-1);
  try {
    s.code = IntroMain();
  } catch (const machine::EarlyEnd&) {
  }
  machine::SetSoundCardMixing(mixing);
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
  return s;
}

}  // namespace host
