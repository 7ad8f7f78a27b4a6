#include "host/controller/run_controller.h"

#include <algorithm>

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

namespace {

// Page Up this far into a step goes back to its start instead of to the step
// before.
constexpr machine::Time StepRestartSpan = 2 * machine::UnitsPerSecond;

StepMark MarkNow() { return {machine::RetracesEnded(), machine::Now(), CurrentOrder, CurrentRow}; }

}  // namespace

RunController::RunController(const Session& session, ShowOutput& output, machine::Monitor* trace)
    : session_(session), output_(output), trace_(trace), landing_(session.from), marks_(size_t(TimelineSteps())) {}

int RunController::Run() {
  int code = 0;
  for (;;) {
    PowerOn();
    consoleThisPass_ = false;
    try {
      code = IntroMain();
    } catch (const Replay&) {
      continue;   // a seek back: the next pass replays to the target
    } catch (const machine::EarlyEnd&) {
      code = 0;   // a stop that came while the handlers were being taken out
    }
    machine::FlushAudio();
    const bool stopped = quit_ || machine::StopRequested();
    if (code != 0 || stopped) break;
    const bool pastTheEnd = landing_.has_value();   // a seek went beyond the last frame
    if (!session_.loop) {
      if (pastTheEnd) output_.Jump();   // nothing of the old place plays on
      break;
    }
    // Start over: the first frame follows the last on the play clock, or is
    // landed on when a seek went past the end.
    if (pastTheEnd) {
      landing_ = ShowTarget::At(0);
    } else {
      anchorPlay_ = PlaySeconds(machine::Now());
      anchorTime_ = 0;
    }
  }
  if (!heldConsole_.empty()) output_.Console(heldConsole_);
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
  return code;
}

void RunController::PowerOn() {
  // A Ctrl-C must survive the reset, or a replay would eat it.
  const bool stop = machine::StopRequested();
  machine::ResetMachine(session_.timeOfDay);
  if (stop) machine::RequestStop();
  machine::SetDosDirectory(session_.dir);
  machine::SetFixedSeed(session_.seed);
  if (session_.until) machine::SetShowEnd(machine::FromSeconds(*session_.until));
  // Without a card the probe finds nothing (an empty bus reads FFh) and the
  // show keeps its timing, silently.
  if (session_.sound) machine::AttachSoundCard();
  machine::SetHost(this);
  machine::SetMonitor(this);
  step_ = -1;
  landingRetrace_.reset();
  if (landing_ && landing_->kind == ShowTarget::Kind::Time) landingRetrace_ = FirstFrameAtOrAfter(landing_->time);
}

double RunController::PlaySeconds(machine::Time t) const { return anchorPlay_ + machine::ToSeconds(t - anchorTime_); }

bool RunController::Traced(uint64_t retrace) const {
  return trace_ && (Live() || (landingRetrace_ && retrace >= *landingRetrace_));
}

void RunController::Land(machine::Time t) {
  landing_.reset();
  landingRetrace_.reset();
  anchorTime_ = t;
  anchorPlay_ = output_.Jump();
}

// A seek asked for during the output's last call begins here: on from where
// the machine is when the target still lies ahead, else over from power-on.
void RunController::Act() {
  if (!request_) return;
  const ShowTarget target = *request_;
  request_.reset();
  bool ahead = true;
  if (target.kind == ShowTarget::Kind::Time) ahead = FirstFrameAtOrAfter(target.time) >= machine::RetracesEnded();
  if (target.kind == ShowTarget::Kind::Step) ahead = target.step > step_;
  landing_ = target;
  landingRetrace_.reset();
  if (!ahead) throw Replay{};
  if (target.kind == ShowTarget::Kind::Time) landingRetrace_ = FirstFrameAtOrAfter(target.time);
}

void RunController::ShowFrame(uint64_t retrace, machine::Time t, const uint8_t* pixels, const machine::Palette& dac) {
  if (landing_) {
    if (!landingRetrace_ || retrace < *landingRetrace_) return;
    Land(t);
  }
  const FrameInfo info{retrace, t, step_, CurrentOrder, CurrentRow};
  output_.Frame(info, PlaySeconds(t), pixels, dac);
}

void RunController::QueueAudio(const int16_t* samples, size_t frames) {
  if (Live()) output_.Sound(samples, frames);
}

void RunController::WaitUntil(machine::Time t) {
  if (!Live()) return;
  output_.WaitUntil(PlaySeconds(t));
  Act();
}

bool RunController::Poll(std::vector<uint16_t>& keys) {
  if (!Live()) return true;
  for (;;) {
    if (!output_.Poll(keys)) {
      quit_ = true;
      return false;
    }
    if (!paused_ || request_) break;
    output_.WaitWhilePaused();
  }
  Act();
  return true;
}

// The closing lines are written once, when the run really ends: a looping
// pass's are held, and only the last pass that wrote any is shown.
bool RunController::Console(std::string_view text) {
  if (!consoleThisPass_) heldConsole_.clear();
  consoleThisPass_ = true;
  if (session_.loop) {
    heldConsole_ += text;
    return true;
  }
  heldConsole_.clear();
  return output_.Console(text);
}

void RunController::OnTick() {
  if (Traced(machine::RetracesEnded())) trace_->OnTick();
}

void RunController::OnFrame(uint64_t retrace) {
  if (Traced(retrace)) trace_->OnFrame(retrace);
}

void RunController::OnEvent(std::string_view text) {
  constexpr std::string_view Begin = "begin ";
  if (text.substr(0, Begin.size()) == Begin) {
    step_ = StepIndex(std::string(text.substr(Begin.size())));
    if (step_ >= 0) marks_[size_t(step_)] = MarkNow();
    if (landing_ && landing_->kind == ShowTarget::Kind::Step && landing_->step == step_)
      landingRetrace_ = machine::RetracesEnded();
  } else if (text == "end") {
    end_ = MarkNow();
  }
  if (Traced(machine::RetracesEnded())) trace_->OnEvent(text);
}

void RunController::TogglePause() {
  paused_ = !paused_;
  output_.Pause(paused_);
}

void RunController::Seek(ShowTarget target) { request_ = target; }

void RunController::SeekBy(const FrameInfo& shown, double seconds) {
  Seek(ShowTarget::At(shown.time + machine::Time(seconds * double(machine::UnitsPerSecond))));
}

void RunController::NextStep(const FrameInfo& shown) {
  const int next = shown.step + 1;
  Seek(next < TimelineSteps() ? ShowTarget::Step(next) : ShowTarget::End());
}

void RunController::PreviousStep(const FrameInfo& shown) {
  const int step = shown.step;
  if (step < 0) return Seek(ShowTarget::At(0));
  const auto& mark = marks_[size_t(step)];
  const bool wellInto = mark && shown.time - mark->time > StepRestartSpan;
  Seek(ShowTarget::Step(wellInto ? step : std::max(step - 1, 0)));
}

}  // namespace host
