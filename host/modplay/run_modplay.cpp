// modplay: plays a 4-channel module through the intro's own loader, player,
// timer clock and the emulated sound card, on the sound device or into a WAV.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/messages.h"
#include "host/modplay/fade_out.h"
#include "host/modplay/modplay_options.h"
#include "host/modplay/module_check.h"
#include "host/modplay/module_info.h"
#include "host/modplay/pattern_view.h"
#include "host/modplay/raw_terminal.h"
#include "host/modplay/song_passes.h"
#include "host/modplay/song_player.h"
#include "host/modplay/song_run.h"
#include "host/progress.h"
#include "host/same_file.h"
#include "host/sdl/device_out.h"
#include "host/signals.h"
#include "host/sound_out.h"
#include "host/writers/stem_files.h"
#include "host/writers/wav_file.h"
#include "machine/clock.h"
#include "machine/errors.h"
#include "music/channel_mix.h"
#include "music/gus.h"
#include "music/module.h"
#include "music/player_clock.h"

namespace {

// How far the song runs ahead of what the device has taken: enough to ride
// out a busy moment of the system without a gap in the sound.
constexpr double DeviceLead = 0.100;

int Run(const host::ModplayOptions& o) {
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

  SetMutedChannels(o.mute);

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
  // Off the clock the song plays once through unless told otherwise.
  const int passes = o.loops.value_or(o.wav && !o.seconds ? 1 : 0);
  std::optional<host::FadeSpan> fade;
  if (o.fade) {
    std::optional<machine::Time> length;
    if (o.seconds) length = machine::FromSeconds(*o.seconds);
    else if (!(length = host::PassesLength(bytes, passes))) return refuse();
    const int64_t end = *length * machine::AudioRate / machine::UnitsPerSecond;
    fade = host::FadeSpan{end - int64_t(*o.fade * machine::AudioRate), end};
  }
  if (host::StartSong(bytes, true) != LoadOk) return refuse();

  std::optional<host::WavWriter> wav;
  std::optional<host::StemFiles> stems;
  host::DeviceOut device(DeviceLead);
  if (o.wav) {
    wav.emplace(*o.wav, machine::AudioRate);
    // The stems fade as the mix does.
    host::StemFiles::Shape shape;
    if (fade)
      shape = [span = *fade](int16_t* samples, size_t frames, uint64_t first) {
        span.Apply(samples, frames, int64_t(first));
      };
    if (o.stems) stems.emplace(*o.stems, machine::AudioRate, shape);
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
  std::optional<host::FadedSound> faded;
  if (fade) sound = &faded.emplace(*sound, *fade);
  std::optional<host::SoundTee> withStems;
  if (stems) sound = &withStems.emplace(*sound, *stems);
  host::PlaySettings settings{o.seconds, passes, o.rows, o.ticks, stdout};
  // Into a WAV on standard output the lines would land inside the sound.
  if (o.wav && host::ToStandardOutput(*o.wav)) settings.dump = stderr;
  host::ProgressBar status(!o.rows && !o.ticks);

  host::CatchInterrupts();
  std::unique_ptr<host::RawTerminal> keys = o.wav ? nullptr : host::RawTerminal::Open();
  // The rows above the status line, with the channels' levels, in real time.
  std::optional<host::PatternScreen> screen;
  if (!o.wav && !o.rows && !o.ticks && isatty(STDERR_FILENO)) {
    KeepChannelOutputs(true);
    screen.emplace(status);
  }
  host::SongPlayer player(bytes, settings, map ? &*map : nullptr, *sound, !o.wav, status, keys.get(),
                          screen ? &*screen : nullptr);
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
  if (stems) stems->Close();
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
  host::ModplayOptions options;
  if (auto exit = host::ParseModplayOptions(argc, argv, options)) return *exit;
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
