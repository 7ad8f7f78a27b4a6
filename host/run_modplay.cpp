// modplay: plays a 4-channel module through the intro's own loader, player,
// timer clock and the emulated sound card, on the sound device or into a WAV.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/audio_device.h"
#include "host/progress.h"
#include "host/signals.h"
#include "host/song_host.h"
#include "host/wav_file.h"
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
  app.add_option("--seconds", o.seconds, "Stop after S seconds of song")->type_name("S")->check(CLI::NonNegativeNumber);
  auto* rows = app.add_flag("--rows", o.rows, "Print '<tick> <order> <row>' for every row the player processes");
  app.add_flag("--ticks", o.ticks,
               "Print '<tick> <order> <row>' for every tick, then for card voices 1 to 4 the last values\n"
               "written to registers 01h, 09h, 0Ch and the position (a 20-bit address)")
      ->excludes(rows);
  app.get_formatter()->column_width(26);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return std::nullopt;
}

const char* LoadErrorMeaning(uint16_t error) {
  switch (error) {
    case LoadTooManyChannels: return "has more than 4 channels";
    case LoadBadOrder: return "has an order-list entry above 127";
    case LoadOutOfMemory: return "has more patterns than the memory holds";
    default: return "cannot be loaded";
  }
}

// The file's bytes, or a one-line reason why it is not a module we take.
bool ReadModule(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    why = "is not a file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot be opened";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "cannot be read";
    return false;
  }
  if (bytes.size() > MaxModuleSize) {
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
// far the song (or the --seconds span) has got.
void ShowStatus(host::ProgressBar& bar, std::optional<double> total, double seconds) {
  const double rows = 64.0 * std::max<int>(SongLength, 1);
  const double part = total ? seconds / *total : (CurrentOrder * 64 + CurrentRow + 1) / rows;
  char text[64];
  std::snprintf(text, sizeof text, "%3d:%04.1f  order %3u/%-3u row %2u", int(seconds) / 60,
                seconds - 60 * (int(seconds) / 60), CurrentOrder, SongLength, CurrentRow);
  bar.Update(seconds, part, text);
}

void PrintTick(uint64_t tick) {
  std::printf("%llu %u %u", static_cast<unsigned long long>(tick), CurrentOrder, CurrentRow);
  for (uint8_t voice = 1; voice <= 4; ++voice) {
    const machine::VoiceWrites w = machine::LastVoiceWrites(voice);
    std::printf(" %u %u %u %u", w.frequency, w.volume, w.pan, w.position);
  }
  std::putchar('\n');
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
    if (o.rows && rowProcessed) std::printf("%llu %u %u\n", static_cast<unsigned long long>(tick), CurrentOrder, CurrentRow);
    ShowStatus(status, o.seconds, machine::ToSeconds(machine::Now() - start));
    if (untilRepeat && Speed == 0) return;   // halted: nothing more will change
  }
}

int Run(const Options& o) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadModule(o.file, bytes, why)) {
    std::fprintf(stderr, "modplay: %s %s\n", o.file.c_str(), why.c_str());
    return 1;
  }

  machine::ResetMachine();
  machine::AttachSoundCard();
  GusDetect();
  GusInit();
  PlayerReset();
  if (LoadModule(bytes.data(), uint16_t(bytes.size())) != LoadOk) {
    std::fprintf(stderr, "modplay: %s %s\n", o.file.c_str(), LoadErrorMeaning(LoadError));
    return 1;
  }
  MasterVolume = 15;

  std::optional<host::WavWriter> wav;
  host::AudioDevice device;
  if (o.wav) {
    wav.emplace(*o.wav, machine::AudioRate);
  } else if (std::string error; !device.Open(error)) {
    std::fprintf(stderr, "modplay: no sound device (%s); use --wav OUT\n", error.c_str());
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
  song.Flush();
  status.Finish();
  machine::SetHost(nullptr);
  if (wav) wav->Close();
  if (host::Interrupted()) {
    device.Close();
    return 130;
  }
  device.Drain(1.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (auto exit = ParseOptions(argc, argv, options)) return *exit;
  try {
    return Run(options);
  } catch (const machine::RunErrorExit& e) {
    std::fprintf(stderr, "modplay: %s\n", machine::RunErrorLine(e).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "modplay: %s\n", e.what());
    return 1;
  }
}
