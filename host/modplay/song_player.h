// A started song played to its end: off the clock into the WAV file, or in
// real time on the sound device, where the terminal's keys pause it and move
// it by orders. A move is a replay: the machine is reset, the module loaded
// and the song run with nothing heard and no waits (the card still runs) to
// the first tick of the order, so what follows is exactly what playing
// through gives there.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "host/modplay/pattern_view.h"
#include "host/modplay/raw_terminal.h"
#include "host/modplay/song_host.h"
#include "host/modplay/song_run.h"
#include "host/progress.h"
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

class SongPlayer {
 public:
  enum class End { Finished, Quit, Interrupted };

  // The module is the one StartSong started. map: for the status line and
  // the moves; keys: in real time; screen: the rows above the status line.
  SongPlayer(const std::vector<uint8_t>& module, const PlaySettings& settings, const SongMap* map, SongHost& host,
             ProgressBar& status, RawTerminal* keys, PatternScreen* screen = nullptr);
  End Play();
  // The status line as it stands, drawn whether due or not.
  void ShowStatus() { ShowStatus(true); }

 private:
  std::optional<End> TakeKeys(int waitMs);
  void TogglePause();
  void MoveByOrder(int step);
  void Place(const SongTick& t);
  void Dump(const SongTick& t);
  void ShowStatus(bool always);
  machine::Time Heard() const;

  const std::vector<uint8_t>& module_;
  PlaySettings settings_;
  machine::Host* machineHost_ = nullptr;   // the machine's host as the song began
  const SongMap* map_;
  SongHost& host_;
  ProgressBar& status_;
  RawTerminal* keys_;
  PatternScreen* screen_;
  std::optional<SongTicks> ticks_;
  int passesDone_ = 0;
  bool paused_ = false;
  machine::Time songStart_ = 0;     // the virtual time at which the song time is 0
  machine::Time segmentStart_ = 0;  // this stretch of listening began at this virtual time
  machine::Time heardBefore_ = 0;   // song heard in the stretches before it
};

}  // namespace host
