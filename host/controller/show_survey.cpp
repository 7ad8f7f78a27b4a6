#include "host/controller/show_survey.h"

#include "driver/intro.h"
#include "driver/timeline.h"
#include "machine/clock.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/ultrasound.h"
#include "music/player_clock.h"

namespace host {

namespace {

// Takes the begin lines, the keyframes (when it keeps them) and the closing;
// the frames, the sound and the console text go nowhere.
class Surveyor final : public machine::Host, public machine::Monitor {
 public:
  Surveyor(Survey& survey, bool keyframes) : s_(survey), keyframes_(keyframes) {}
  bool Console(std::string_view) override { return true; }
  void OnEvent(std::string_view text) override { NoteEvent(text, s_.map, keyframes_ ? &s_.keyframes : nullptr); }
  void OnResumePoint() override {
    if (keyframes_) s_.keyframes.ResumePoint();
  }

 private:
  Survey& s_;
  bool keyframes_;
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

Survey SurveyShow(const Session& session, std::optional<KeyframeSpacing> keyframes) {
  Survey s{ShowMap(), Keyframes(keyframes.value_or(KeyframeSpacing{})), 0};
  Surveyor surveyor(s, keyframes.has_value());
  const bool mixing = machine::SoundCardMixing();
  machine::SetSoundCardMixing(false);   // nobody hears it; the voices still move
  machine::PowerOn(session.Machine(), &surveyor, &surveyor);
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
