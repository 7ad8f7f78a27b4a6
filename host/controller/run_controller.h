// The run controller: one place that decides what the show does next (play,
// pause, seek, steps, loop) and drives the emulated PC under it. It knows no
// window, file or terminal: a face shows what it is given and queues what
// its user asks for, and the controller takes that queue at its own points.
//
// The show is deterministic for a seed, so a seek is a replay: the machine
// is put back as it was at the latest keyframe before the target (a step's
// beginning, or a place inside a long step; or power-on) and run to the
// target with nothing shown, no sound mixed and no waits (the card's voices
// still move, so the sound after the seek is exact), then goes on in real
// time. A seek forward runs on from where the show is, or from a keyframe
// ahead of it. The frame landed on, and every one after it, is the frame a
// capture with the same seed holds at that retrace.
//
// A face on the play clock needs the show's length and steps from the
// start, and its seeks want every keyframe: right after the first frame is
// shown, the controller puts the machine aside, surveys the whole show (a
// few tens of milliseconds) and puts the machine back. For a face that
// wants its turns (the page), the survey is made a slice at a time in the
// waits between frames while the show plays, and the map and the keyframes
// grow with each slice; a seek meanwhile lands exactly all the same, from
// what is known by then. A face off the clock (a capture, a headless run)
// cannot seek: its runs take no keyframes.
//
// The sound goes to a sound output of its own, which on the play clock is
// the clock's lead.
//
// What a viewer studies the show with is the same act as a seek: a preview
// of the frame under the pointer is a replay from a keyframe made off
// screen, with the machine put back as it was (preview.h); a part that
// loops (a step, or from one frame to another) starts over with a seek to
// its first frame that the controller makes itself, its frame and sound
// following the part's last on the play clock; another pace is the play
// clock's, the sound resampled on its way to the output heard.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/controller/face.h"
#include "host/controller/play_clock.h"
#include "host/controller/preview.h"
#include "host/controller/session.h"
#include "host/controller/show_map.h"
#include "host/controller/show_survey.h"
#include "host/controller/show_target.h"
#include "host/sound_out.h"
#include "machine/host.h"

namespace host {

// Where the program's console text goes; false when it could not be written.
using ConsoleSink = std::function<bool(std::string_view)>;

class RunController final : public machine::Host, public machine::Monitor {
 public:
  // sound: where the card's sound goes. trace: sees the clock and the
  // events of the show as it is played, from the place the run starts on
  // (nothing of a replay). console: the closing lines and a run-time
  // error's line; standard output when not given.
  RunController(const Session& session, Face& face, SoundOut& sound, machine::Monitor* trace = nullptr,
                ConsoleSink console = {});

  // Plays the session to its end; the exit code: 0, or a run-time error's.
  int Run();

  // What a survey made beforehand found: the map and the keyframes; a
  // survey that is not done goes on in this run.
  void Surveyed(const Survey& survey);
  // This run's survey, done or as far as it got, for a run after it.
  const Survey& SurveyMade() const { return survey_.Found(); }
  // What the passes so far have found of the show.
  const ShowMap& Map() const { return map_; }
  const Keyframes& KeyframesTaken() const { return keyframes_; }
  const ViewerStatus& Status() const { return status_; }

  // machine::Host
  void ShowFrame(uint64_t retrace, machine::Time t, const uint8_t* pixels, const machine::Palette& dac) override;
  void QueueAudio(const int16_t* samples, size_t frames) override;
  void WaitUntil(machine::Time t) override;
  bool Poll(std::vector<uint16_t>& keys) override;
  bool Console(std::string_view text) override;
  // machine::Monitor
  void OnTick() override;
  void OnFrame(uint64_t retrace) override;
  void OnEvent(std::string_view text) override;
  void OnResumePoint() override;

 private:
  void PowerOn();
  int Resume(int keyframe);
  void Attach();
  machine::Time ShowEnd() const;
  void PassBegins(int step);
  void SurveyFor(std::optional<double> seconds);
  void Learn(const Survey& survey);
  bool SlicingSurvey() const;
  void Rest(double seconds);
  void TurnWhenDue();
  bool Replaying() const { return landing_.has_value(); }
  bool Traced(uint64_t retrace) const;
  double PlaySeconds(machine::Time t) const;
  void Land(machine::Time t);
  void Shown(const FrameInfo& info, const uint8_t* pixels, const machine::Palette& dac);
  void PresentDue();
  void Nap(double seconds);
  void PlayOut();
  void ShowChangedStatus();

  // The user's requests, taken at the controller's points, and what they do.
  void TakeRequests();
  void Apply(const Request& request, std::optional<Landing>& cursor);
  void Move(const ShowTarget& target, std::optional<Landing>& cursor);
  ShowTarget PreviousStep(const FrameInfo& from) const;
  ShowTarget NextStep(const FrameInfo& from) const;
  void TogglePause();
  void SoundChanged(int volume, bool muted);
  void ChannelsChanged(ViewerAction action);
  void StatusFromMap();
  void BeginSeek();

  // What loops, and the pace.
  bool Looping() const { return status_.loop || status_.range; }
  void SetRange(std::optional<FrameRange> range);
  void RangeFromSession();
  void MarkRange(const FrameInfo& at);
  void LoopStep(const FrameInfo& at);
  std::optional<FrameRange> StepRange(int step) const;
  void RangeAgain(bool follows);
  void SetSpeed(PlaySpeed speed);

  // The frame under the pointer.
  void AskPreview(const ShowTarget& target);
  void MakePreview();
  double NapLength() const;

  Session session_;
  Face& face_;
  SoundOut& sound_;
  machine::Monitor* trace_;
  ConsoleSink console_;
  const bool clocked_;                       // the face is on the play clock: a viewer, who can seek
  PlayClock clock_;
  ShowMap map_;
  Keyframes keyframes_;                      // a viewer's only
  SurveySlices survey_;                      // a viewer's, of the whole show
  machine::Snapshot aside_;                  // the machine while the survey has it
  double napped_ = -std::numeric_limits<double>::infinity();   // wall seconds at the end of the last nap
  ViewerStatus status_, told_;
  bool toldOnce_ = false;
  Requests requests_;
  std::vector<uint16_t> keys_;
  std::optional<ShowTarget> seek_;           // a seek asked for, not yet begun
  int replayFrom_ = -1;                      // the keyframe a replay starts from; -1: power-on
  std::optional<ShowTarget> landing_;        // a replay runs to this target
  std::optional<uint64_t> landingRetrace_;   // and lands on this frame, once known
  bool showAtOnce_ = false;                  // the next frame is one a seek landed on
  bool shownAny_ = false;
  bool paused_ = false;
  bool quit_ = false;
  int step_ = -1;                            // the step running in the machine
  machine::Time anchorTime_ = 0;             // show time that plays at anchorPlay_
  double anchorPlay_ = 0;
  std::string heldConsole_;                  // a looping pass's closing lines
  bool consoleThisPass_ = false;
  double soundChangedAt_ = 0;                // wall seconds
  bool sessionRange_ = false;                // --until with --loop: that part loops, once its start is known
  bool wrapping_ = false;                    // the landing is a part starting over, which follows on the clock
  double wrapPlay_ = 0;                      // play seconds of its first frame then
  Previews previews_;
  std::optional<uint64_t> previewWanted_;    // the frame of the place asked for, not yet shown
  bool shownSincePreview_ = true;            // a frame was shown since the last preview made
  double previewAt_ = 0;                     // wall seconds of that one
};

}  // namespace host
