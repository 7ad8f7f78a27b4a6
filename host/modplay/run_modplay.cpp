// modplay: plays a 4-channel module through the intro's own loader, player,
// timer clock and the emulated sound card, on the sound device or into a WAV.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/messages.h"
#include "host/modplay/module_check.h"
#include "host/modplay/module_info.h"
#include "host/modplay/raw_terminal.h"
#include "host/modplay/song_player.h"
#include "host/modplay/song_run.h"
#include "host/progress.h"
#include "host/same_file.h"
#include "host/sdl/device_out.h"
#include "host/signals.h"
#include "host/sound_out.h"
#include "host/writers/wav_file.h"
#include "machine/clock.h"
#include "machine/errors.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player_clock.h"

namespace {

// How far the song runs ahead of what the device has taken: enough to ride
// out a busy moment of the system without a gap in the sound.
constexpr double DeviceLead = 0.100;

struct Options {
  std::string file;
  std::optional<std::string> wav;
  std::optional<double> seconds;
  bool rows = false;
  bool ticks = false;
  bool force = false;
  bool info = false;
};

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App app{
      "Plays a 4-channel module (at most 65535 bytes) through the intro's music player on the\n"
      "emulated wavetable sound card. In real time the song repeats until q, Esc or Ctrl-C, unless\n"
      "--seconds is given; Space pauses, Left and Right go to the order before and after. With\n"
      "--wav it is written as fast as possible and, without --seconds, ends where the song would\n"
      "start over: when it wraps to order 0 or jumps back to an earlier row, or when a speed of 0\n"
      "halts it. The status line shows that length."};
  app.set_version_flag("--version", std::string("modplay ") + INTRO_VERSION);
  app.add_option("FILE", o.file, "The module")->required();
  auto* wav = app.add_option("--wav", o.wav,
                             "Write the song (44,100 Hz stereo) to OUT (- for standard output) instead of playing it")
                  ->type_name("OUT");
  auto* seconds = app.add_option("--seconds", o.seconds, "Stop after S seconds of song")
                      ->type_name("S")
                      ->check(host::SecondsCheck());
  auto* rows = app.add_flag("--rows", o.rows, "Print '<tick> <order> <row>' for every row the player processes");
  auto* ticks = app.add_flag("--ticks", o.ticks,
                             "Print '<tick> <order> <row>' for every tick, then for card voices 1 to 4 the last\n"
                             "values written to registers 01h, 09h, 0Ch and the position (a 20-bit address)")
                    ->excludes(rows);
  app.add_flag("--force", o.force, "Play the file even when it does not look like a 4-channel module");
  app.add_flag("--info", o.info,
               "Print the title, signature, length, orders and patterns and a table of the samples,\n"
               "then exit")
      ->excludes(wav, seconds, rows, ticks);
  app.get_formatter()->column_width(26);
  if (auto exit = host::ParseCommandLine(app, argc, argv)) return exit;
  if (o.wav && host::SameFile(host::OutputPath(*o.wav), o.file))
    return host::UsageFault("--wav " + *o.wav + " is the module itself; name another file");
  return std::nullopt;
}

int Run(const Options& o) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!host::ReadModule(o.file, bytes, why)) {
    host::Complain("%s %s", o.file.c_str(), why.c_str());
    return 1;
  }
  if (!o.force && !host::LooksLikeModule(bytes.data(), bytes.size())) {
    host::Complain("%s does not look like a 4-channel module; --force plays it all the same", o.file.c_str());
    return 1;
  }
  const auto refuse = [&] {
    host::Complain("%s %s", o.file.c_str(), host::LoadErrorMeaning(LoadError));
    return 1;
  };

  if (o.info) {
    if (host::StartSong(bytes, false) != LoadOk) return refuse();
    const host::ModuleFacts facts = host::LoadedModuleFacts(bytes);
    const std::optional<host::SongMap> map = host::SongMap::Draw(bytes);
    if (!map) return refuse();
    if (!host::PrintModuleInfo(stdout, facts, map->Length())) host::ThrowStreamFailed(stdout);
    return 0;
  }
  // The song's length and orders, for the status line and the keys.
  std::optional<host::SongMap> map;
  if (!o.wav || (!o.rows && !o.ticks && isatty(STDERR_FILENO))) {
    map = host::SongMap::Draw(bytes);
    if (!map) return refuse();
  }
  if (host::StartSong(bytes, true) != LoadOk) return refuse();

  std::optional<host::WavWriter> wav;
  host::DeviceOut device(DeviceLead);
  if (o.wav) {
    wav.emplace(*o.wav, machine::AudioRate);
  } else if (std::string error; !device.Open(error)) {
    if (!o.rows && !o.ticks) {
      host::Complain("no sound device (%s); SDL_AUDIODRIVER names a sound system (pulseaudio, alsa), "
                     "--wav OUT writes the song to a file", error.c_str());
      return 1;
    }
    host::Complain("no sound device (%s); the rows run on the clock, silently", error.c_str());
  }
  host::NoSound silence;
  host::SoundOut* sound = &silence;
  if (wav)
    sound = &*wav;
  else if (device.IsOpen())
    sound = &device;
  host::PlaySettings settings{o.seconds, o.wav && !o.seconds, o.rows, o.ticks, stdout};
  // Into a WAV on standard output the lines would land inside the sound.
  if (o.wav && host::ToStandardOutput(*o.wav)) settings.dump = stderr;
  host::ProgressBar status(!o.rows && !o.ticks);

  host::CatchInterrupts();
  std::unique_ptr<host::RawTerminal> keys = o.wav ? nullptr : host::RawTerminal::Open();
  host::SongPlayer player(bytes, settings, map ? &*map : nullptr, *sound, !o.wav, status, keys.get());
  machine::SetHost(&player);
  const host::SongPlayer::End end = player.Play();
  player.ShowStatus();
  PlayerStop();
  ReleasePatterns();
  GusSilenceAll();
  machine::FlushAudio();
  status.Finish();
  machine::SetHost(nullptr);
  keys.reset();
  if (wav) wav->Close();
  if (std::fflush(settings.dump) != 0) host::ThrowStreamFailed(settings.dump);
  if (host::Interrupted()) {
    device.Close();
    return 130;
  }
  if (end == host::SongPlayer::End::Quit)
    device.Close();   // at once, without what is still queued
  else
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
  } catch (const machine::EarlyEnd&) {
    return 130;   // a signal on the way out, after the song had ended
  } catch (const std::exception& e) {
    host::Complain("%s", e.what());
    return 1;
  }
}
