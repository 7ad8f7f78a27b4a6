#include "host/modplay/modplay_options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "host/command_line.h"
#include "host/controller/channel_list.h"
#include "host/executable_dir.h"
#include "host/messages.h"
#include "host/modplay/show_song.h"
#include "host/overwrite_check.h"
#include "host/same_file.h"
#include "host/writers/stem_files.h"

namespace host {

namespace {

constexpr int MaxLoops = 100000;

CLI::Validator LoopsCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        int n = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (error != std::errc() || end != text.data() + text.size() || n < 1 || n > MaxLoops)
          return "\"" + text + "\" is not a whole number from 1 to " + std::to_string(MaxLoops);
        return {};
      },
      "");
}

// The outputs are never the module, nor one another, and replace no file
// unasked.
std::optional<int> CheckOutputs(const ModplayOptions& o) {
  if (o.wav && SameFile(OutputPath(*o.wav), o.file))
    return UsageFault("--wav " + *o.wav + " is the module itself; name another file");
  if (o.wav)
    if (auto exit = RefuseToOverwrite("--wav", *o.wav, o.overwrite)) return exit;
  if (!o.stems) return std::nullopt;
  std::error_code ec;
  if (std::filesystem::exists(*o.stems, ec) && !std::filesystem::is_directory(*o.stems, ec))
    return UsageFault("--stems: " + *o.stems + " is a file, not a folder");
  for (int c = 0; c < ChannelTotal; ++c) {
    const std::string stem = StemPath(*o.stems, c);
    if (SameFile(stem, o.file)) return UsageFault("--stems: " + stem + " is the module itself; name another folder");
    if (o.wav && SameOutput(OutputPath(*o.wav), stem)) return UsageFault("--wav and --stems name the same file");
  }
  for (int c = 0; c < ChannelTotal; ++c)
    if (auto exit = RefuseToOverwrite("--stems", StemPath(*o.stems, c), o.overwrite)) return exit;
  std::filesystem::create_directories(*o.stems, ec);
  if (ec) {
    Complain("cannot create the folder %s: %s", o.stems->c_str(), ec.message().c_str());
    return 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> ParseModplayOptions(int argc, char** argv, ModplayOptions& o) {
  CLI::App app{
      "Plays a 4-channel module (at most 65535 bytes) through the intro's music player on the\n"
      "emulated wavetable sound card; without FILE, the show's own song. In real time the song\n"
      "repeats until q, Esc or Ctrl-C, unless --seconds or --loops ends it. With --wav it is\n"
      "written as fast as possible and, without --seconds or --loops, ends where the song would\n"
      "start over: when it wraps to order 0 or jumps back to an earlier row, or when a speed of 0\n"
      "halts it. The status line shows that length.\n"
      "On a terminal wide and tall enough the rows around the one playing show above it, for\n"
      "each channel the note, the sample and the effect (C-3 05 A0F), with a level meter. Keys:\n"
      "  Space                pause and go on\n"
      "  Left, Right          the order before, the order after\n"
      "  1 2 3 4              mute or unmute a channel\n"
      "  ! @ # $, F1 to F4    hear one channel alone (Shift with 1 to 4 on a US keyboard);\n"
      "                       again, all of them\n"
      "  0                    every channel heard again\n"
      "  q, Esc               quit"};
  app.set_version_flag("--version", std::string("modplay ") + INTRO_VERSION);
  app.add_option("FILE", o.file,
                 std::string("The module; without it, the show's song (") + ShowSongName + ", installed with modplay)");
  auto* wav = app.add_option("--wav", o.wav,
                             "Write the song (44,100 Hz stereo) to OUT (- for standard output) instead of playing it")
                  ->type_name("OUT");
  auto* stems = app.add_option("--stems", o.stems, "With --wav, write each channel as DIR/voice-1.wav to voice-4.wav")
                    ->type_name("DIR");
  auto* overwrite = app.add_flag("--overwrite", o.overwrite,
                                 "Let --wav and --stems replace a file (the old one stays until the new one is\n"
                                 "complete)");
  auto* seconds = app.add_option("--seconds", o.seconds, "Stop after S seconds of song")
                      ->type_name("S")
                      ->check(SecondsCheck());
  auto* loops = app.add_option("--loops", o.loops, "Play the song N times through, then stop")
                    ->type_name("N")
                    ->check(LoopsCheck())
                    ->excludes(seconds);
  auto* fade = app.add_option("--fade", o.fade, "Fade out over the last S seconds before the end")
                   ->type_name("S")
                   ->check(SecondsCheck());
  std::optional<std::string> mute;
  auto* muted = app.add_option("--mute", mute, "Leave the channels in LIST out of the sound, such as 2,4")
                    ->type_name("LIST")
                    ->check(CLI::Validator([](std::string& text) { return ChannelListProblem(text).value_or(""); }, ""));
  auto* rows = app.add_flag("--rows", o.rows, "Print '<tick> <order> <row>' for every row the player processes");
  auto* ticks = app.add_flag("--ticks", o.ticks,
                             "Print '<tick> <order> <row>' for every tick, then for card voices 1 to 4 the last\n"
                             "values written to registers 01h, 09h, 0Ch and the position (a 20-bit address)")
                    ->excludes(rows);
  app.add_flag("--force", o.force, "Play the file even when it does not look like a 4-channel module");
  app.add_flag("--info", o.info,
               "Print the title, signature, length, orders and patterns and a table of the samples,\n"
               "then exit")
      ->excludes(wav, stems, overwrite, seconds, loops, fade, muted, rows, ticks);
  app.get_formatter()->column_width(26);
  if (auto exit = ParseCommandLine(app, argc, argv)) return exit;
  if (mute) o.mute = *ParseChannelList(*mute);
  if (o.stems && !o.wav) return UsageFault("--stems writes beside a WAV; give --wav OUT with it");
  if (o.overwrite && !o.wav) return UsageFault("--overwrite is for --wav and --stems; give --wav OUT with it");
  if (o.fade && !o.wav && !o.seconds && !o.loops)
    return UsageFault("--fade needs an end to fade towards; give --seconds, --loops or --wav with it");
  if (o.file.empty()) {
    std::string why;
    const std::optional<std::string> song = FindShowSong(ExecutableDir(), why);
    if (!song) {
      Complain("%s", why.c_str());
      return 1;
    }
    o.file = *song;
  }
  return CheckOutputs(o);
}

}  // namespace host
