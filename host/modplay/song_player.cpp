#include "host/modplay/song_player.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/controller/channel_list.h"
#include "host/controller/clock_text.h"
#include "host/signals.h"
#include "host/wall_clock.h"
#include "machine/clock.h"
#include "machine/errors.h"
#include "machine/timer.h"
#include "machine/ultrasound.h"
#include "music/channel_mix.h"
#include "music/module.h"
#include "music/player_clock.h"

namespace host {

namespace {

// The longest nap between looks at the signals, and at what is heard.
constexpr double Slice = 0.010;
// All that is played, shown at once.
constexpr double Everything = std::numeric_limits<double>::infinity();

// A line of a dump; a failed write ends the run.
[[gnu::format(printf, 2, 3)]] void Print(std::FILE* f, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vfprintf(f, format, args);
  va_end(args);
  if (written < 0) ThrowStreamFailed(f);
}

}  // namespace

[[noreturn]] void ThrowStreamFailed(std::FILE* f) {
  throw std::runtime_error(std::string("cannot write to ") + (f == stderr ? "standard error" : "standard output") +
                           ": " + std::strerror(errno));
}

double SteadyClocks::WallSeconds() const { return SteadySeconds(); }

void SteadyClocks::Nap(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

SongPlayer::SongPlayer(const std::vector<uint8_t>& module, const PlaySettings& settings, const SongMap* map,
                       SoundOut& sound, bool realTime, ProgressBar& status, RawTerminal* keys, PatternScreen* screen)
    : module_(module),
      settings_(settings),
      map_(map),
      sound_(sound),
      realTime_(realTime),
      clock_(sound, clocks_),
      status_(status),
      keys_(keys),
      screen_(screen) {}

void SongPlayer::QueueAudio(const int16_t* samples, size_t frames) { sound_.Queue(samples, frames); }

void SongPlayer::WaitUntil(machine::Time t) {
  if (!realTime_) return;
  const double at = PlaySeconds(t);
  for (double early; !Interrupted() && (early = clock_.Early(at)) > 0;) {
    ShowHeard(clock_.Heard());
    clocks_.Nap(clock_.Nap(std::min(early, Slice)));
  }
}

bool SongPlayer::Poll(std::vector<uint16_t>&) { return !Interrupted(); }

SongPlayer::End SongPlayer::Play() {
  ticks_.emplace();
  songStart_ = segmentStart_ = machine::Now();
  try {
    for (;;) {
      if (const auto end = TakeKeys(0)) return *end;
      while (paused_) {
        machine::CheckStop();   // a signal ends it here as it does while playing
        if (const auto end = TakeKeys(100)) return *end;
        ShowStatus(false);      // after a change of the terminal's width
      }
      if (settings_.seconds) {
        const machine::Time end = segmentStart_ + machine::FromSeconds(*settings_.seconds) - heardBefore_;
        if (machine::NextTimerTick() >= end) {
          machine::AdvanceTo(end);
          return End::Finished;
        }
      }
      const SongTick t = ticks_->Next();
      const bool ends = settings_.passes > 0;
      if (ends && t.startsOver && ++passesDone_ >= settings_.passes) return End::Finished;   // this row is not played
      Place(t);
      Dump(t);
      Played(t.row);
      if (ends && t.halted) return End::Finished;
    }
  } catch (const machine::EarlyEnd&) {
    return End::Interrupted;   // Ctrl-C: the sound up to here is kept
  }
}

std::optional<SongPlayer::End> SongPlayer::TakeKeys(int waitMs) {
  if (!keys_) return std::nullopt;
  for (const Key k : keys_->Read(waitMs)) {
    switch (k.kind) {
      case Key::Quit: return End::Quit;
      case Key::Pause: TogglePause(); break;
      case Key::Next: MoveByOrder(1); break;
      case Key::Previous: MoveByOrder(-1); break;
      case Key::Mute: ToggleChannel(k.channel); break;
      case Key::Solo: SoloChannel(k.channel); break;
      case Key::AllHeard: HearAllChannels(); break;
    }
    if (k.kind == Key::Mute || k.kind == Key::Solo || k.kind == Key::AllHeard) {
      if (screen_) screen_->Redraw();
      ShowStatus(true);
    }
  }
  return std::nullopt;
}

void SongPlayer::TogglePause() {
  paused_ = !paused_;
  clock_.Pause(paused_);
  ShowStatus(true);
}

// To the first tick of the order after or before the one playing, in the
// order the song first reaches them; before the first there is only its start.
void SongPlayer::MoveByOrder(int step) {
  if (!map_ || map_->OrderStarts().empty()) return;
  const std::vector<SongPlace>& starts = map_->OrderStarts();
  const size_t here = map_->OrderAt(shown_.song);
  if (step > 0 && here + 1 >= starts.size()) return;
  const SongPlace& to = starts[step > 0 ? here + 1 : here > 0 ? here - 1 : 0];
  heardBefore_ = Heard();
  StartSong(module_, true);   // it loaded before, so it loads again
  ticks_.emplace();
  songStart_ = machine::Now();
  SongTick t;
  do t = ticks_->Next();
  while (!(t.row && CurrentOrder == to.order && CurrentRow == to.row) && !EndsSong(t));
  machine::FlushAudio();   // what led there is not heard
  machine::SetHost(this);
  anchorTime_ = machine::Now();
  anchorPlay_ = clock_.Jump();
  segmentStart_ = machine::Now();
  Dump(t);
  // What was played at the old place is never heard; the landing shows at once.
  due_.clear();
  Played(true);
  ShowStatus();
}

// After the song comes round, its time goes back with it.
void SongPlayer::Place(const SongTick& t) {
  if (!t.startsOver || !map_) return;
  if (const auto first = map_->FirstPlayed(CurrentOrder, CurrentRow)) songStart_ = machine::Now() - *first;
}

void SongPlayer::Dump(const SongTick& t) {
  std::FILE* f = settings_.dump;
  const auto number = static_cast<unsigned long long>(t.number);
  if (settings_.ticks) {
    Print(f, "%llu %u %u", number, CurrentOrder, CurrentRow);
    for (uint8_t voice = 1; voice <= 4; ++voice) {
      const machine::VoiceWrites w = machine::LastVoiceWrites(voice);
      Print(f, " %u %u %u %u", w.frequency, w.volume, w.pan, w.position);
    }
    Print(f, "\n");
  }
  if (settings_.rows && t.row) Print(f, "%llu %u %u\n", number, CurrentOrder, CurrentRow);
}

// The tick just played, shown when it is heard: at once off the clock.
void SongPlayer::Played(bool row) {
  const machine::Time now = machine::Now();
  SongShown s{PlaySeconds(now), now - songStart_, Heard(), CurrentOrder, CurrentRow, std::nullopt};
  if (screen_) s.view = screen_->Tick(row);
  due_.push_back(std::move(s));
  ShowHeard(realTime_ ? clock_.Heard() : Everything);
}

// Every tick heard by play seconds `heard`, each row drawn, and the status
// line after them: when it is due, drawn again under rows, or always.
void SongPlayer::ShowHeard(double heard, bool always) {
  bool any = false, drew = false;
  while (!due_.empty() && due_.front().at <= heard) {
    shown_ = std::move(due_.front());
    due_.pop_front();
    any = true;
    if (shown_.view && screen_->Show(*shown_.view)) drew = true;
  }
  if (any || always) ShowStatus(drew || always);
}

void SongPlayer::ShowStatus() { ShowHeard(Everything, true); }

double SongPlayer::PlaySeconds(machine::Time t) const { return anchorPlay_ + machine::ToSeconds(t - anchorTime_); }

machine::Time SongPlayer::Heard() const { return heardBefore_ + machine::Now() - segmentStart_; }

// Song time, order and row on one line of a terminal, with a bar for how
// far the song (or the --seconds span) has got. Orders count from 0, as in
// --rows and --info; the number after the slash is how many there are.
void SongPlayer::ShowStatus(bool always) {
  const double heard = machine::ToSeconds(shown_.listened);
  if ((!always && !status_.Due(heard)) || !map_) return;
  const machine::Time song = shown_.song;
  const double length = machine::ToSeconds(map_->Length());
  const double part = settings_.seconds ? heard / std::max(*settings_.seconds, 1e-9)
                      : length > 0      ? machine::ToSeconds(song) / length
                                        : 1;
  std::vector<std::string> fields = {ClockText(song) + " / " + ClockText(map_->Length())};
  if (paused_) fields.push_back("paused");
  char order[32], row[16];
  std::snprintf(order, sizeof order, "order %3u/%u", unsigned(shown_.order), unsigned(SongLength));
  std::snprintf(row, sizeof row, "row %2u", unsigned(shown_.row));
  fields.push_back(order);
  fields.push_back(row);
  if (const unsigned muted = MutedChannels()) fields.push_back("muted " + ChannelListText(muted));
  status_.Draw(part, fields);
}

}  // namespace host
