// A started song played to its end: off the clock into the WAV file, or in
// real time on the play clock the viewers use (the sound device leads it, or
// the wall clock without one), where the terminal's keys pause it and move
// it by orders. A move is a replay: the machine is reset, the module loaded
// and the song run with nothing heard and no waits (the card still runs) to
// the first tick of the order, so what follows is exactly what playing
// through gives there.
#pragma once
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "host/controller/face.h"
#include "host/controller/play_clock.h"
#include "host/modplay/pattern_view.h"
#include "host/modplay/raw_terminal.h"
#include "host/modplay/song_run.h"
#include "host/progress.h"
#include "host/sound_out.h"
#include "machine/host.h"
#include "machine/time.h"

namespace host {

struct PlaySettings {
  std::optional<double> seconds;   // of song heard, then the end
  int passes = 0;                  // end where the song comes round the passes-th time; 0: never
  bool rows = false;               // a line for every row processed
  bool ticks = false;              // a line for every tick, with the card's registers
  std::FILE* dump = stdout;        // where those lines go
};

// A failed write of a dump line: what Print throws.
[[noreturn]] void ThrowStreamFailed(std::FILE* f);

// modplay's clocks: the steady clock, and naps that sleep.
class SteadyClocks final : public Clocks {
 public:
  double WallSeconds() const override;
  void Nap(double seconds) override;
};

// What the terminal shows of the song at a tick: taken as the tick is
// played, shown when its sound is heard.
struct SongShown {
  double at = 0;                            // play seconds at which it is heard
  machine::Time song = 0, listened = 0;     // song time, and song heard up to it
  uint8_t order = 0, row = 0;
  std::optional<PatternViewState> view;     // the tick played a row
};

// The machine's host while the song plays: the card's sound goes to the
// sound output, and a wait waits on the play clock (real time) or not at all.
// In real time the status line and the rows show each tick as its sound is
// heard, a lead and the device's latency after the player has played it.
class SongPlayer final : public machine::Host {
 public:
  enum class End { Finished, Quit, Interrupted };

  // The module is the one StartSong started. map: for the status line and
  // the moves; sound: where the card's sound goes; realTime: paced by the
  // play clock; keys: in real time; screen: the rows above the status line.
  SongPlayer(const std::vector<uint8_t>& module, const PlaySettings& settings, const SongMap* map, SoundOut& sound,
             bool realTime, ProgressBar& status, RawTerminal* keys, PatternScreen* screen = nullptr);
  End Play();
  // The status line and the rows with every tick played shown, drawn
  // whether due or not.
  void ShowStatus();
  // The tick the status line and the rows show now.
  const SongShown& Shown() const { return shown_; }

  // machine::Host
  void QueueAudio(const int16_t* samples, size_t frames) override;
  void WaitUntil(machine::Time t) override;
  bool Poll(std::vector<uint16_t>& keys) override;

 private:
  std::optional<End> TakeKeys(int waitMs);
  void TogglePause();
  void MoveByOrder(int step);
  void Place(const SongTick& t);
  void Dump(const SongTick& t);
  void Played(bool row);
  void ShowHeard(double heard, bool always = false);
  void ShowStatus(bool always);
  double PlaySeconds(machine::Time t) const;
  machine::Time Heard() const;

  const std::vector<uint8_t>& module_;
  PlaySettings settings_;
  const SongMap* map_;
  SoundOut& sound_;
  bool realTime_;
  SteadyClocks clocks_;
  PlayClock clock_;
  machine::Time anchorTime_ = 0;    // the virtual time that plays at anchorPlay_ on the play clock
  double anchorPlay_ = 0;
  ProgressBar& status_;
  RawTerminal* keys_;
  PatternScreen* screen_;
  std::optional<SongTicks> ticks_;
  int passesDone_ = 0;
  bool paused_ = false;
  machine::Time songStart_ = 0;     // the virtual time at which the song time is 0
  machine::Time segmentStart_ = 0;  // this stretch of listening began at this virtual time
  machine::Time heardBefore_ = 0;   // song heard in the stretches before it
  std::deque<SongShown> due_;       // played, not yet heard
  SongShown shown_;
};

}  // namespace host
