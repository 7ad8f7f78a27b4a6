// modplay: plays a 4-channel module through the intro's own loader, player,
// timer clock and the emulated sound card, on the sound device or into a WAV.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/window/audio_device.h"
#include "host/command_line.h"
#include "host/messages.h"
#include "host/modplay/module_check.h"
#include "host/progress.h"
#include "host/signals.h"
#include "host/modplay/song_host.h"
#include "host/capture/wav_file.h"
#include "machine/clock.h"
#include "machine/errors.h"
#include "machine/machine.h"
#include "machine/timer.h"
#include "machine/ultrasound.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player.h"
#include "music/player_clock.h"

namespace {

constexpr size_t MaxModuleSize = 65535;   // the loader's stream counts in 16 bits
constexpr size_t SmallestHeader = 600;    // the 15-sample layout; the 31-sample one has 1084

struct Options {
  std::string file;
  std::optional<std::string> wav;
  std::optional<double> seconds;
  bool rows = false;
  bool ticks = false;
  bool force = false;
};

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App app{
      "Plays a 4-channel module (at most 65535 bytes) through the intro's music player on the\n"
      "emulated wavetable sound card. In real time the song repeats until Ctrl-C, unless\n"
      "--seconds is given. With --wav it is written as fast as possible and, without --seconds,\n"
      "ends where the song would start over: when it wraps to order 0 or jumps back to an\n"
      "earlier row, or when a speed of 0 halts it."};
  app.set_version_flag("--version", std::string("modplay ") + INTRO_VERSION);
  app.add_option("FILE", o.file, "The module")->required();
  app.add_option("--wav", o.wav, "Write the song (44,100 Hz stereo) to OUT instead of playing it")->type_name("OUT");
  app.add_option("--seconds", o.seconds, "Stop after S seconds of song")->type_name("S")->check(host::SecondsCheck());
  auto* rows = app.add_flag("--rows", o.rows, "Print '<tick> <order> <row>' for every row the player processes");
  app.add_flag("--ticks", o.ticks,
               "Print '<tick> <order> <row>' for every tick, then for card voices 1 to 4 the last values\n"
               "written to registers 01h, 09h, 0Ch and the position (a 20-bit address)")
      ->excludes(rows);
  app.add_flag("--force", o.force, "Play the file even when it does not look like a 4-channel module");
  app.get_formatter()->column_width(26);
  return host::ParseCommandLine(app, argc, argv);
}

const char* LoadErrorMeaning(uint16_t error) {
  switch (error) {
    case LoadTooManyChannels: return "has more than 4 channels";
    case LoadBadOrder: return "has an order-list entry above 127";
    case LoadOutOfMemory: return "has more patterns than the memory holds";
    default: return "cannot be loaded";
  }
}

// The file's bytes, or a one-line reason why it is not a module we take. The
// size is checked before anything is read, and no more is read than can be
// refused.
bool ReadModule(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    why = "is not a file";
    return false;
  }
  if (std::filesystem::exists(status) && std::filesystem::file_size(path, ec) > MaxModuleSize && !ec) {
    why = "is larger than 65535 bytes, the most a module can have";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be opened";
    return false;
  }
  bytes.resize(MaxModuleSize + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (in.bad()) {
    why = "cannot be read";
    return false;
  }
  bytes.resize(size_t(in.gcount()));
  if (bytes.size() > MaxModuleSize) {   // it grew since
    why = "is larger than 65535 bytes, the most a module can have";
    return false;
  }
  if (bytes.size() < SmallestHeader) {
    why = "is too short to hold a module header";
    return false;
  }
  return true;
}

// Song time, order and row on one line of a terminal, with a bar for how
// far the song (or the --seconds span) has got. Orders count from 1 here, as
// the song length does.
void ShowStatus(host::ProgressBar& bar, std::optional<double> total, double seconds) {
  if (!bar.Due(seconds)) return;
  const double rows = 64.0 * std::max<int>(SongLength, 1);
  const double part = total ? seconds / *total : (CurrentOrder * 64 + CurrentRow + 1) / rows;
  char text[64];
  std::snprintf(text, sizeof text, "%3d:%04.1f  order %3u/%-3u row %2u", int(seconds) / 60,
                seconds - 60 * (int(seconds) / 60), CurrentOrder + 1u, SongLength, CurrentRow);
  bar.Draw(part, text);
}

[[noreturn]] void StdoutFailed() {
  throw std::runtime_error(std::string("cannot write to standard output: ") + std::strerror(errno));
}

// A line of a dump on standard output; a failed write ends the run.
[[gnu::format(printf, 1, 2)]] void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vprintf(format, args);
  va_end(args);
  if (written < 0) StdoutFailed();
}

void PrintTick(uint64_t tick) {
  Print("%llu %u %u", static_cast<unsigned long long>(tick), CurrentOrder, CurrentRow);
  for (uint8_t voice = 1; voice <= 4; ++voice) {
    const machine::VoiceWrites w = machine::LastVoiceWrites(voice);
    Print(" %u %u %u %u", w.frequency, w.volume, w.pan, w.position);
  }
  Print("\n");
}

// Ticks until the end: --seconds, Ctrl-C, or in a run off the clock the point
// where the song starts over.
void PlaySong(const Options& o, bool untilRepeat, host::ProgressBar& status) {
  const machine::Time start = machine::Now();
  const std::optional<machine::Time> end =
      o.seconds ? std::optional(start + machine::FromSeconds(*o.seconds)) : std::nullopt;
  const uint64_t firstTick = machine::TimerInterruptCount();
  int previousRow = -1;   // order × 256 + row of the last row processed
  for (;;) {
    if (end && machine::NextTimerTick() >= *end) {
      machine::AdvanceTo(*end);
      return;
    }
    // A running player raises RowTick on every tick; it becomes 1 on the
    // tick that processes a row (F00 on that row stops it afterwards).
    const bool running = Speed > 0;
    machine::WaitNextTick();
    const uint64_t tick = machine::TimerInterruptCount() - firstTick;
    const bool rowProcessed = running && RowTick == 1;
    if (untilRepeat && rowProcessed) {
      const int row = CurrentOrder * 256 + CurrentRow;
      if (row <= previousRow) return;   // the song starts over: this row is not played
      previousRow = row;
    }
    if (o.ticks) PrintTick(tick);
    if (o.rows && rowProcessed) Print("%llu %u %u\n", static_cast<unsigned long long>(tick), CurrentOrder, CurrentRow);
    ShowStatus(status, o.seconds, machine::ToSeconds(machine::Now() - start));
    if (untilRepeat && Speed == 0) return;   // halted: nothing more will change
  }
}

int Run(const Options& o) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadModule(o.file, bytes, why)) {
    host::Complain("%s %s", o.file.c_str(), why.c_str());
    return 1;
  }
  if (!o.force && !host::LooksLikeModule(bytes.data(), bytes.size())) {
    host::Complain("%s does not look like a 4-channel module", o.file.c_str());
    return 1;
  }

  machine::ResetMachine();
  machine::AttachSoundCard();
  GusDetect();
  GusInit();
  PlayerReset();
  if (LoadModule(bytes.data(), uint16_t(bytes.size())) != LoadOk) {
    host::Complain("%s %s", o.file.c_str(), LoadErrorMeaning(LoadError));
    return 1;
  }
  MasterVolume = 15;

  std::optional<host::WavWriter> wav;
  host::AudioDevice device;
  if (o.wav) {
    wav.emplace(*o.wav, machine::AudioRate);
  } else if (std::string error; !device.Open(error)) {
    host::Complain("no sound device (%s); use --wav OUT", error.c_str());
    return 1;
  }
  host::SongHost song(o.wav ? nullptr : &device, wav ? &*wav : nullptr);
  machine::SetHost(&song);
  host::ProgressBar status(!o.rows && !o.ticks);

  host::CatchInterrupts();
  PlayerStart();
  try {
    PlaySong(o, o.wav && !o.seconds, status);
  } catch (const machine::EarlyEnd&) {
    // Ctrl-C: the sound up to here is kept
  }
  ShowStatus(status, o.seconds, machine::ToSeconds(machine::Now()));
  PlayerStop();
  ReleasePatterns();
  GusSilenceAll();
  machine::FlushAudio();
  status.Finish();
  machine::SetHost(nullptr);
  if (wav) wav->Close();
  if (std::fflush(stdout) != 0) StdoutFailed();
  if (host::Interrupted()) {
    device.Close();
    return 130;
  }
  device.Drain(1.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramName("modplay");
  Options options;
  if (auto exit = ParseOptions(argc, argv, options)) return *exit;
  try {
    return Run(options);
  } catch (const machine::RunErrorExit& e) {
    host::Complain("%s", machine::RunErrorLine(e).c_str());
    return 1;
  } catch (const std::exception& e) {
    host::Complain("%s", e.what());
    return 1;
  }
}
