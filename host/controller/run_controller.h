// The run controller: one place that decides what the show does next (play,
// pause, seek, loop) and drives the emulated PC under it. It knows no
// window, file or terminal; an output (ShowOutput) shows what it is given and
// passes the user's requests back through the calls below.
//
// The show is deterministic for a seed, so a seek is a replay: the machine
// is reset and run to the target with nothing shown, no sound played and no
// waits (the card still runs, so the sound after the seek is exact), then
// goes on in real time. A seek forward runs on from where the show is. The
// frame landed on, and every one after it, is the frame a capture with the
// same seed holds at that retrace.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/controller/show_output.h"
#include "host/controller/show_target.h"
#include "machine/host.h"

namespace host {

// What the viewers' keys ask for; each host maps its own keys to these.
enum class ViewerAction {
  TogglePause,    // Space, P
  Back,           // Left: 5 s back
  Forward,        // Right: 5 s on
  PreviousStep,   // Page Up
  NextStep,       // Page Down
  StartOver,      // Home
  ToggleLoop,     // L
};

struct Session {
  uint32_t seed = 0;                // drawn once a session: every replay shows the same show
  uint32_t timeOfDay = 0;           // BIOS ticks since midnight at power-on
  std::string dir = ".";            // the object files
  bool sound = true;                // a sound card is fitted
  std::optional<double> until;      // the show ends here, in show seconds
  std::optional<ShowTarget> from;   // the run starts here
  bool loop = false;                // start over after the end
};

// Where a step begins, as the trace's begin line says.
struct StepMark {
  uint64_t retrace = 0;
  machine::Time time = 0;
  unsigned order = 0, row = 0;
};

class RunController final : public machine::Host, public machine::Monitor {
 public:
  // trace: sees the clock and the events of the show as it is played, from
  // the place the run starts on (nothing of a replay).
  RunController(const Session& session, ShowOutput& output, machine::Monitor* trace = nullptr);

  // Plays the session to its end; the exit code: 0, or a run-time error's.
  int Run();

  // The user's requests, made from inside the output's calls. `shown` is the
  // frame on screen, from which relative moves count.
  void TogglePause();
  void Seek(ShowTarget target);
  void SeekBy(const FrameInfo& shown, double seconds);
  // Page Down and Page Up: the next step; the step before, or the start of
  // this one when more than 2 s of it have been seen.
  void NextStep(const FrameInfo& shown);
  void PreviousStep(const FrameInfo& shown);
  void StartOver() { Seek(ShowTarget::At(0)); }
  void ToggleLoop() { session_.loop = !session_.loop; }
  // A viewer's key: a held key repeats the moves, never the toggles.
  void Request(ViewerAction action, const FrameInfo& shown, bool repeat);

  bool Paused() const { return paused_; }
  bool Looping() const { return session_.loop; }
  // The steps' beginnings seen so far this session, by step; an unseen one
  // has no value.
  const std::vector<std::optional<StepMark>>& StepMarks() const { return marks_; }
  // Where the closing began in the last pass that got there.
  const std::optional<StepMark>& EndMark() const { return end_; }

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

 private:
  struct Replay {};   // thrown to unwind a pass that a seek back ends

  void PowerOn();
  bool Live() const { return !landing_; }
  bool Traced(uint64_t retrace) const;
  void Act();
  void Land(machine::Time t);
  double PlaySeconds(machine::Time t) const;

  Session session_;
  ShowOutput& output_;
  machine::Monitor* trace_;
  std::optional<ShowTarget> landing_;        // a replay runs to this target
  std::optional<uint64_t> landingRetrace_;   // and lands on this frame, once known
  std::optional<ShowTarget> request_;        // a seek asked for, not yet begun
  bool paused_ = false;
  bool quit_ = false;
  int step_ = -1;                            // the step running in the machine
  std::vector<std::optional<StepMark>> marks_;
  std::optional<StepMark> end_;
  machine::Time anchorTime_ = 0;             // show time that plays at anchorPlay_
  double anchorPlay_ = 0;
  std::string heldConsole_;                  // a looping pass's closing lines
  bool consoleThisPass_ = false;
};

}  // namespace host
