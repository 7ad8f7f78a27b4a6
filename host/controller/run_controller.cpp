#include "host/controller/run_controller.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "driver/intro.h"
#include "driver/timeline.h"
#include "host/controller/show_survey.h"
#include "machine/clock.h"
#include "machine/dos.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/snapshot.h"
#include "machine/ultrasound.h"
#include "music/channel_mix.h"
#include "music/player_clock.h"

namespace host {

namespace {

// Left and Right move this far.
constexpr machine::Time SeekStep = 5 * machine::UnitsPerSecond;

// Up and Down change the sound level by this many percent.
constexpr int VolumeStep = 10;

// Page Up this far into a step goes back to its start instead of to the step
// before.
constexpr machine::Time StepRestartSpan = 2 * machine::UnitsPerSecond;

// The longest nap of a wait: the user's requests are taken at least this
// often. A wait naps until the next frame is due, or until the machine may
// go on, whichever comes first: one wake-up a frame as the show plays.
constexpr double NapLimit = 0.02;

// A change of the sound level shows in the status this long.
constexpr double SoundNoteSeconds = 1;

// The viewer's survey: the length and the steps whatever the session cuts off.
Session Whole(Session session) {
  session.until.reset();
  return session;
}

// The card's output samples before show time t, as the card counts them.
int64_t SamplesBefore(machine::Time t) {
  return t <= 0 ? 0 : (t * machine::AudioRate + machine::UnitsPerSecond - 1) / machine::UnitsPerSecond;
}

}  // namespace

RunController::RunController(const Session& session, Face& face, SoundOut& sound, machine::Monitor* trace,
                             ConsoleSink console)
    : session_(session),
      face_(face),
      sound_(sound),
      trace_(trace),
      console_(console ? std::move(console) : ConsoleSink(machine::WriteStandardOutput)),
      clocked_(face.OnTheClock()),
      clock_(sound, face),
      survey_(Whole(session)),
      landing_(session.from) {
  status_.loop = session.loop && !session.until;
  sessionRange_ = session.loop && session.until;
  status_.volume = session.volume;
  status_.muted = session.muted;
  status_.seed = session.seed;
  // A run off the clock keeps the show's own pace.
  if (clocked_) status_.speed = session.speed;
  sound_.Level(status_.volume, status_.muted);
  sound_.Pace(SpeedFactor(status_.speed));
  if (session.range) SetRange(session.range);
  RangeFromSession();
  // The card's mixing of the channels is the host's: a seek, a keyframe
  // restored or a pass from power-on leaves it as it is.
  SetMutedChannels(session.channelsMuted);
  status_.channelsMuted = MutedChannels();
}

void RunController::Surveyed(const Survey& survey) {
  survey_ = SurveySlices(Whole(session_), KeyframeSpacing{}, survey);
  Learn(survey);
}

void RunController::Learn(const Survey& survey) {
  map_.Add(survey.map);
  keyframes_.Add(survey.keyframes);
  StatusFromMap();
}

// The status shows what the map knows: the show's length (up to where the
// session ends it) and the steps that begin before then.
void RunController::StatusFromMap() {
  std::optional<machine::Time> length;
  if (map_.End()) length = map_.End()->time;
  if (length && session_.until) length = std::min(*length, machine::FromSeconds(*session_.until));
  status_.length = length;
  status_.steps.resize(size_t(TimelineSteps()));
  for (int i = 0; i < TimelineSteps(); ++i) {
    const auto& mark = map_.Step(i);
    status_.steps[size_t(i)] = mark && !(length && mark->time > *length) ? mark->time : -1;
  }
  RangeFromSession();
}

int RunController::Run() {
  int code = 0;
  replayFrom_ = landing_ ? keyframes_.For(*landing_) : -1;
  for (;;) {
    consoleThisPass_ = false;
    try {
      if (replayFrom_ >= 0) {
        code = Resume(replayFrom_);
      } else {
        PowerOn();
        code = IntroMain();
      }
    } catch (const machine::Replay&) {
      continue;   // a seek: the next pass replays to the target
    } catch (const machine::EarlyEnd&) {
      code = 0;   // a stop that came while the handlers were being taken out
    }
    machine::FlushAudio();
    const bool stopped = quit_ || machine::StopRequested();
    if (code != 0 || stopped) break;
    const bool pastTheEnd = landing_.has_value();   // a seek went beyond the last frame
    if (status_.range) {
      RangeAgain(!pastTheEnd);
      continue;
    }
    if (!status_.loop) {
      if (pastTheEnd && clocked_) clock_.Jump();   // nothing of the old place plays on
      break;
    }
    // Start over: the first frame follows the last on the play clock, or is
    // landed on when a seek went past the end.
    replayFrom_ = -1;
    if (pastTheEnd) {
      landing_ = ShowTarget::At(0);
    } else {
      anchorPlay_ = PlaySeconds(machine::Now());
      anchorTime_ = 0;
    }
  }
  PlayOut();
  ShowChangedStatus();
  if (!heldConsole_.empty()) console_(heldConsole_);
  machine::SetSoundCardMixing(true);
  machine::SetHost(nullptr);
  machine::SetMonitor(nullptr);
  return code;
}

void RunController::PowerOn() {
  TurnWhenDue();
  machine::PowerOn(session_.Machine(), this, this);
  machine::SetShowEnd(ShowEnd());
  PassBegins(-1);
}

// The show from a keyframe: the timeline goes on from a step's begin line,
// or from the place inside a step where it was taken.
int RunController::Resume(int keyframe) {
  TurnWhenDue();
  const int step = keyframes_[keyframe].step;
  const bool inside = keyframes_[keyframe].inside;
  machine::RestoreSnapshot(keyframes_[keyframe].snapshot);
  Attach();
  PassBegins(inside ? step : step - 1);
  return ResumeIntro(step, inside);
}

// A restored machine is this session's again: its host and monitor, its
// object files, its end.
void RunController::Attach() {
  machine::SetHost(this);
  machine::SetMonitor(this);
  machine::SetDosDirectory(session_.dir);
  machine::SetShowEnd(ShowEnd());
}

// Where the session ends the show; while a part loops, just after its last
// frame, so that nothing beyond it plays.
machine::Time RunController::ShowEnd() const {
  if (status_.range) return machine::RetraceEnd(status_.range->last + 1);
  return session_.until ? machine::FromSeconds(*session_.until) : std::numeric_limits<machine::Time>::max();
}

// A pass begins in `step`; a replay to a target mixes no sound until it
// lands, and the keyframes it may take count its time from here.
void RunController::PassBegins(int step) {
  step_ = step;
  keyframes_.PassStarts(step);
  landingRetrace_.reset();
  if (landing_ && landing_->kind == ShowTarget::Kind::Time) landingRetrace_ = FirstFrameAtOrAfter(landing_->time);
  machine::SetSoundCardMixing(!landing_);
}

// The survey in the middle of a pass, for that long or to its end: the
// machine is put aside and back, and the pass goes on as if nothing had
// happened. A face that wants its turns has them on the way too, when they
// are due: putting aside, the slice and putting back are each some
// milliseconds on a phone.
void RunController::SurveyFor(std::optional<double> seconds) {
  TurnWhenDue();
  machine::TakeSnapshot(aside_);
  TurnWhenDue();
  survey_.Slice(seconds, face_.WorkSlice() > 0 ? &face_ : nullptr);   // leaves the card's mixing as it found it
  TurnWhenDue();
  machine::RestoreSnapshot(aside_);
  Attach();
  Learn(survey_.Found());
}

// Once the first frame is shown, for a face that takes the survey in slices.
bool RunController::SlicingSurvey() const {
  return clocked_ && shownAny_ && !survey_.Done() && face_.WorkSlice() > 0;
}

// The time until the show may go on: a slice of the survey and a turn for
// the face while the survey goes on in slices, else a nap.
void RunController::Rest(double seconds) {
  if (!SlicingSurvey()) return Nap(seconds);
  SurveyFor(std::min(seconds, face_.WorkSlice()));
  Nap(0);
}

// The face wants a turn when the core has worked longer than it allows
// since the last nap: a long replay, or a show that falls behind, never
// keeps the page from its events for longer.
void RunController::TurnWhenDue() {
  if (face_.WorkSlice() > 0 && face_.WallSeconds() - napped_ >= face_.WorkSlice()) Nap(0);
}

double RunController::PlaySeconds(machine::Time t) const {
  return anchorPlay_ + machine::ToSeconds(t - anchorTime_) / SpeedFactor(status_.speed);
}

bool RunController::Traced(uint64_t retrace) const {
  return trace_ && (!Replaying() || (landingRetrace_ && retrace >= *landingRetrace_));
}

// A seek's frame is shown at once, and nothing of the old place plays on;
// a part starting over follows its last frame.
void RunController::Land(machine::Time t) {
  landing_.reset();
  landingRetrace_.reset();
  machine::SetSoundCardMixing(true);
  anchorTime_ = t;
  if (std::exchange(wrapping_, false)) {
    anchorPlay_ = wrapPlay_;
    return;
  }
  anchorPlay_ = clocked_ ? clock_.Jump() : 0;
  showAtOnce_ = true;
  ++status_.landings;
}

// On the clock's terms: short looks while the sound's count moves in steps.
void RunController::Nap(double seconds) {
  face_.Nap(clock_.Nap(seconds));
  napped_ = face_.WallSeconds();
}

// The frames and sound still queued when the show ends: the frames as their
// sound is heard, unless the sound stops short.
void RunController::PlayOut() {
  if (!clocked_) return;
  if (quit_) {
    clock_.Clear();
    sound_.Drop();
    return;
  }
  const double deadline = face_.WallSeconds() + 1;
  double played = clock_.Now(), movedAt = face_.WallSeconds();
  while (clock_.Waiting() && face_.WallSeconds() < deadline && face_.WallSeconds() - movedAt < 0.2) {
    PresentDue();
    Nap(0.005);
    if (clock_.Now() != played) played = clock_.Now(), movedAt = face_.WallSeconds();
  }
  if (const FramePacer::Frame* last = clock_.Newest()) Shown(last->info, last->pixels.data(), last->dac);
  clock_.Clear();
}

void RunController::ShowChangedStatus() {
  if (toldOnce_ && status_ == told_) return;
  told_ = status_;
  toldOnce_ = true;
  TurnWhenDue();
  face_.ShowStatus(status_);
}

// The status first, so that a face draws the frame with its line at once.
// Each is some milliseconds on a phone the first time.
void RunController::Shown(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac) {
  shownAny_ = true;
  shownSincePreview_ = true;
  status_.shown = info;
  ShowChangedStatus();
  TurnWhenDue();
  face_.Present(info, pixels, dac);
  // A preview of the frame on screen (a drag lands where it points) needs no replay.
  if (previewWanted_ == info.retrace) {
    previewWanted_.reset();
    const PreviewFrame& f = previews_.Keep(info, pixels, dac);
    face_.ShowPreview(f.info, f.pixels.data(), f.dac);
  }
}

void RunController::PresentDue() {
  if (const FramePacer::Frame* f = clock_.TakeDue()) Shown(f->info, f->pixels.data(), f->dac);
}

void RunController::ShowFrame(uint64_t retrace, machine::Time t, const uint8_t* pixels, const machine::Palette& dac) {
  if (landing_) {
    if (!landingRetrace_ || retrace < *landingRetrace_) return;
    Land(t);
  } else if (status_.range && retrace == status_.range->last + 1) {
    RangeAgain(true);
    throw machine::Replay{};
  }
  const FrameInfo info{retrace, t, step_, CurrentOrder, CurrentRow, RowsNear::At(CurrentOrder, CurrentRow)};
  // Off the clock every frame is shown as it comes; on it, the frame a seek
  // landed on and those before the sound can start are shown at once, the
  // rest when their sound is heard.
  if (!clocked_ || showAtOnce_ || sound_.Waits()) {
    showAtOnce_ = false;
    Shown(info, pixels, dac);
    return;
  }
  clock_.Add(info, PlaySeconds(t), pixels, dac);
  PresentDue();
}

void RunController::QueueAudio(const int16_t* samples, size_t frames) {
  if (!Replaying()) sound_.Queue(samples, frames);
}

void RunController::WaitUntil(machine::Time t) {
  if (!clocked_) return;
  TurnWhenDue();
  if (Replaying()) return;
  for (;;) {
    TakeRequests();
    if (quit_ || paused_ || Replaying()) return;
    // Until the sound may start, the show holds on its first frame.
    const double early = sound_.Waits() && shownAny_ ? NapLimit : clock_.Early(PlaySeconds(t));
    if (early <= 0) {
      TurnWhenDue();
      return;
    }
    PresentDue();
    Rest(std::min({early, clock_.UntilDue(), NapLength()}));
  }
}

bool RunController::Poll(std::vector<uint16_t>& keys) {
  if (Replaying()) return true;
  // A viewer shows the show's length and its steps from the start.
  if (clocked_ && shownAny_ && !survey_.Done() && face_.WorkSlice() <= 0) SurveyFor(std::nullopt);
  for (;;) {
    TakeRequests();
    if (quit_) return false;
    // Paused, the machine stands here; a seek still goes where it was asked.
    if (!paused_ || Replaying()) break;
    Rest(NapLength());
  }
  keys.insert(keys.end(), keys_.begin(), keys_.end());
  keys_.clear();
  return true;
}

// The closing lines are written once, when the run really ends: a looping
// pass's are held, and only the last pass that wrote any is shown.
bool RunController::Console(std::string_view text) {
  if (!consoleThisPass_) heldConsole_.clear();
  consoleThisPass_ = true;
  if (Looping()) {
    heldConsole_ += text;
    return true;
  }
  heldConsole_.clear();
  return console_(text);
}

void RunController::OnTick() {
  if (Traced(machine::RetracesEnded())) trace_->OnTick();
}

void RunController::OnFrame(uint64_t retrace) {
  if (Traced(retrace)) trace_->OnFrame(retrace);
}

void RunController::OnEvent(std::string_view text) {
  TurnWhenDue();
  const Noted noted = NoteEvent(text, map_, clocked_ ? &keyframes_ : nullptr);
  if (noted.mapped) StatusFromMap();
  if (noted.began) {
    step_ = *noted.began;
    if (landing_ && landing_->kind == ShowTarget::Kind::Step && landing_->step == step_)
      landingRetrace_ = machine::RetracesEnded();
  }
  if (Traced(machine::RetracesEnded())) trace_->OnEvent(text);
}

// Keyframes inside a step are taken as a viewer's replay goes by: there the
// wall time since the keyframe before is what a seek to here would cost.
void RunController::OnResumePoint() {
  if (clocked_ && Replaying()) keyframes_.ResumePoint();
}

// --- The user's requests -----------------------------------------------------

// What has been asked since the last look, in order: moves that come
// together each count from where the one before lands, and the last one is
// where the show goes. With a seek to begin, the status is shown with the
// frame it lands on, never before it with the frame it leaves.
void RunController::TakeRequests() {
  requests_.clear();
  face_.Listen(requests_, keys_);
  std::optional<Landing> cursor;
  for (const Request& r : requests_) Apply(r, cursor);
  if (status_.soundChanged && face_.WallSeconds() - soundChangedAt_ > SoundNoteSeconds) status_.soundChanged = false;
  if (!seek_) ShowChangedStatus();
  MakePreview();
  BeginSeek();
}

void RunController::Apply(const Request& r, std::optional<Landing>& cursor) {
  FrameInfo from = status_.shown;
  if (cursor) from = FrameInfo{cursor->retrace, cursor->time, cursor->step};
  switch (r.action) {
    case ViewerAction::TogglePause:
      if (!r.repeat) TogglePause();
      break;
    case ViewerAction::ToggleLoop:
      if (!r.repeat) {
        const bool on = Looping();
        SetRange(std::nullopt);
        status_.loop = !on;
      }
      break;
    case ViewerAction::LoopMark:
      if (!r.repeat) MarkRange(from);
      break;
    case ViewerAction::LoopStep:
      if (!r.repeat) LoopStep(from);
      break;
    case ViewerAction::Quit: quit_ = true; break;
    case ViewerAction::Back: Move(ShowTarget::At(from.time - SeekStep), cursor); break;
    case ViewerAction::Forward: Move(ShowTarget::At(from.time + SeekStep), cursor); break;
    case ViewerAction::PreviousStep: Move(PreviousStep(from), cursor); break;
    case ViewerAction::NextStep: Move(NextStep(from), cursor); break;
    case ViewerAction::StartOver: Move(ShowTarget::At(0), cursor); break;
    case ViewerAction::Seek: Move(r.target, cursor); break;
    case ViewerAction::Preview: AskPreview(r.target); break;
    case ViewerAction::FrameForward:
    case ViewerAction::FrameBack: {
      if (!paused_) TogglePause();
      const bool back = r.action == ViewerAction::FrameBack;
      if (back ? from.retrace == 0 : map_.LastFrame() && from.retrace >= *map_.LastFrame()) break;
      Move(ShowTarget::Frame(back ? from.retrace - 1 : from.retrace + 1), cursor);
      break;
    }
    case ViewerAction::ToggleMute:
      if (!r.repeat) SoundChanged(status_.volume, !status_.muted);
      break;
    case ViewerAction::Louder: SoundChanged(std::min(status_.volume + VolumeStep, 100), status_.muted); break;
    case ViewerAction::Softer: SoundChanged(std::max(status_.volume - VolumeStep, 0), status_.muted); break;
    case ViewerAction::Slower: SetSpeed(Slower(status_.speed)); break;
    case ViewerAction::Faster: SetSpeed(Faster(status_.speed)); break;
    case ViewerAction::NormalSpeed: SetSpeed(PlaySpeed::Normal); break;
    case ViewerAction::NextSpeed:
      if (!r.repeat) SetSpeed(NextSpeed(status_.speed));
      break;
    case ViewerAction::MuteChannel1: case ViewerAction::MuteChannel2: case ViewerAction::MuteChannel3:
    case ViewerAction::MuteChannel4: case ViewerAction::SoloChannel1: case ViewerAction::SoloChannel2:
    case ViewerAction::SoloChannel3: case ViewerAction::SoloChannel4: case ViewerAction::HearAllChannels:
      if (!r.repeat) ChannelsChanged(r.action);
      break;
  }
}

// The card's mixing of a channel changes, and nothing else: the player,
// the song position and every frame stay what they are.
void RunController::ChannelsChanged(ViewerAction action) {
  const int mute = int(action) - int(ViewerAction::MuteChannel1);
  const int solo = int(action) - int(ViewerAction::SoloChannel1);
  if (action == ViewerAction::HearAllChannels)
    HearAllChannels();
  else if (solo >= 0)
    SoloChannel(solo);
  else
    ToggleChannel(mute);
  status_.channelsMuted = MutedChannels();
}

void RunController::SoundChanged(int volume, bool muted) {
  status_.volume = volume;
  status_.muted = muted;
  status_.soundChanged = true;
  soundChangedAt_ = face_.WallSeconds();
  sound_.Level(volume, muted);
}

void RunController::Move(const ShowTarget& target, std::optional<Landing>& cursor) {
  seek_ = target;
  cursor = map_.Land(target);
}

// The step before, or the start of this one when more than 2 s of it have
// been seen; steps that begin on the frame shown are passed over, as
// several can begin on one frame.
ShowTarget RunController::PreviousStep(const FrameInfo& from) const {
  if (from.step < 0) return ShowTarget::At(0);
  const auto& mark = map_.Step(from.step);
  int step = mark && from.time - mark->time > StepRestartSpan ? from.step : std::max(from.step - 1, 0);
  while (step >= 0 && map_.Step(step) && map_.Step(step)->retrace == from.retrace) --step;
  return step < 0 ? ShowTarget::At(0) : ShowTarget::Step(step);
}

// The next step that does not begin on the frame shown, or past the end.
ShowTarget RunController::NextStep(const FrameInfo& from) const {
  int step = from.step + 1;
  while (step < TimelineSteps() && map_.Step(step) && map_.Step(step)->retrace <= from.retrace) ++step;
  return step < TimelineSteps() ? ShowTarget::Step(step) : ShowTarget::End();
}

void RunController::TogglePause() {
  paused_ = !paused_;
  status_.paused = paused_;
  if (clocked_) clock_.Pause(paused_);
}

// A seek begins here: from the latest keyframe before the target when that
// is ahead of the machine or the target lies behind it (from power-on when
// there is no keyframe yet), else on from where the machine is.
void RunController::BeginSeek() {
  if (!seek_) return;
  ShowTarget target = *seek_;
  seek_.reset();
  // While a part loops, nothing beyond it plays: a seek there is to its start.
  if (const std::optional<Landing> at = map_.Land(target); status_.range && at && at->retrace > status_.range->last)
    target = ShowTarget::Frame(status_.range->first);
  wrapping_ = false;
  bool ahead = true;
  if (target.kind == ShowTarget::Kind::Time) ahead = FirstFrameAtOrAfter(target.time) >= machine::RetracesEnded();
  if (target.kind == ShowTarget::Kind::Step) ahead = target.step > step_;
  landing_ = target;
  const int keyframe = keyframes_.For(target);
  if (!ahead || (keyframe >= 0 && keyframes_[keyframe].time > machine::Now())) {
    replayFrom_ = keyframe;
    throw machine::Replay{};
  }
  PassBegins(step_);
}

// --- Loops and the pace -------------------------------------------------------

// A part loops instead of the whole show, or nothing does. The machine
// runs a little ahead of the picture: when it has already made the frame
// after the new part's last, the part starts over at once, as a seek; when
// it has already started the old part over, the show goes on from the frame
// after the one shown, as a seek.
void RunController::SetRange(std::optional<FrameRange> range) {
  sessionRange_ = false;
  status_.rangeStart.reset();
  status_.range = range;
  if (range) status_.loop = false;
  machine::SetShowEnd(ShowEnd());
  if (!shownAny_ || seek_) return;
  const uint64_t shown = status_.shown.retrace;
  if (range && machine::RetracesEnded() > range->last + 1)
    seek_ = ShowTarget::Frame(range->first);
  else if (machine::RetracesEnded() <= shown)
    seek_ = ShowTarget::Frame(range && shown >= range->last ? range->first : shown + 1);
}

// --from A --until B --loop: the part from A (or the start) to B, once the
// map knows where A is.
void RunController::RangeFromSession() {
  if (!sessionRange_) return;
  uint64_t first = 0;
  if (session_.from) {
    const std::optional<Landing> start = map_.Land(*session_.from);
    if (!start) return;
    first = start->retrace;
  }
  const uint64_t last = LastFrameAtOrBefore(machine::FromSeconds(*session_.until));
  SetRange(FrameRange{first, std::max(first, last)});
}

// The part's first frame, then its last; a third press ends the loop. The
// two may come in either order.
void RunController::MarkRange(const FrameInfo& at) {
  if (status_.range) {
    SetRange(std::nullopt);
  } else if (const std::optional<uint64_t> start = status_.rangeStart) {
    SetRange(FrameRange{std::min(*start, at.retrace), std::max(*start, at.retrace)});
  } else {
    status_.rangeStart = at.retrace;
  }
}

// The step shown loops, or stops looping.
void RunController::LoopStep(const FrameInfo& at) {
  const std::optional<FrameRange> step = StepRange(at.step);
  if (step) SetRange(status_.range == step ? std::nullopt : step);
}

// A step's frames: from its begin line to the frame before the next step
// that begins later, or to the last frame, as far as the session plays.
std::optional<FrameRange> RunController::StepRange(int step) const {
  if (!map_.LastFrame() || (step >= 0 && !map_.Step(step))) return std::nullopt;
  const uint64_t first = step < 0 ? 0 : map_.Step(step)->retrace;
  uint64_t last = *map_.LastFrame();
  for (int next = step + 1; next < TimelineSteps(); ++next)
    if (const auto& mark = map_.Step(next); mark && mark->retrace > first) {
      last = mark->retrace - 1;
      break;
    }
  if (session_.until) last = std::min(last, LastFrameAtOrBefore(machine::FromSeconds(*session_.until)));
  return FrameRange{first, std::max(first, last)};
}

// The part starts over: a replay to its first frame, which follows the
// frame shown last on the play clock, or (after a seek beyond the part) is
// landed on as a seek's is.
void RunController::RangeAgain(bool follows) {
  // A part that ends with the show: its last frame has its time too, and
  // silence under it, as the show has no sound after it.
  const machine::Time next = machine::RetraceEnd(status_.range->last + 1);
  if (follows && machine::Now() < next) {
    const std::vector<int16_t> silence(size_t(2 * (SamplesBefore(next) - SamplesBefore(machine::Now()))), 0);
    if (!silence.empty()) sound_.Queue(silence.data(), silence.size() / 2);
  }
  wrapping_ = follows;
  wrapPlay_ = PlaySeconds(std::max(machine::Now(), next));
  landing_ = ShowTarget::Frame(status_.range->first);
  replayFrom_ = keyframes_.For(*landing_);
}

// From the moment the machine stands at, show time goes by at the new pace;
// the sound made from then on is heard at it.
void RunController::SetSpeed(PlaySpeed speed) {
  if (!clocked_ || speed == status_.speed) return;
  anchorPlay_ = PlaySeconds(machine::Now());
  anchorTime_ = machine::Now();
  status_.speed = speed;
  sound_.Pace(SpeedFactor(speed));
}

// --- Previews ----------------------------------------------------------------

void RunController::AskPreview(const ShowTarget& target) {
  const std::optional<Landing> at = map_.Land(target);
  previewWanted_ = at ? std::optional(at->retrace) : std::nullopt;
}

// The frame asked for, from those kept or made now: at most one made
// between two frames shown (or a frame's time apart while the show
// stands), so that the show never waits on them; none while a seek is
// about to begin, nor before the survey has taken the keyframes.
void RunController::MakePreview() {
  if (!previewWanted_ || seek_ || !survey_.Done()) return;
  const uint64_t retrace = *previewWanted_;
  const PreviewFrame* f = previews_.Find(retrace);
  if (!f) {
    const double now = face_.WallSeconds();
    if (!shownSincePreview_ && now - previewAt_ < machine::ToSeconds(machine::FramePeriod)) return;
    shownSincePreview_ = false;
    previewAt_ = now;
    f = previews_.Make(retrace, map_.StepOfFrame(retrace), keyframes_, session_);
    Attach();
  }
  previewWanted_.reset();
  if (f) face_.ShowPreview(f->info, f->pixels.data(), f->dac);
}

// The longest nap: while a preview waits for its time, until then, so that
// it comes as soon as it may.
double RunController::NapLength() const {
  if (!previewWanted_ || seek_ || !survey_.Done() || shownSincePreview_) return NapLimit;
  const double due = previewAt_ + machine::ToSeconds(machine::FramePeriod) - face_.WallSeconds();
  return std::clamp(due, 0.0, NapLimit);
}

}  // namespace host
