/*
 * Turns the command line into Options, or into an exit code when the program is to stop instead.
 * The options are first registered with their help and the checks on single values, then
 * ParseCommandLine reads the arguments, and last come the rules that involve more than one option.
 * The channel list and the pace wait as text in locals and are converted only once their checks
 * have passed. The first conflict found returns through UsageFault, so the order of the tests
 * decides which message is shown.
 */
#include "host/daybreak/options.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <utility>

#include "host/command_line.h"
#include "host/controller/channel_list.h"
#include "host/controller/start_options.h"
#include "host/writers/video_file.h"

namespace host {

// An empty result means the run goes on; main returns anything else as the program's exit code.
// Conflicts are settled here, before main looks for object files, surveys the show or prepares the
// outputs. On failure o may already be partly filled in.
std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
  CLI::App app{
      "A self-running audiovisual intro on an emulated VGA PC with a wavetable sound card.\n"
      "Without options it plays in a window with sound. Keys in the window:\n"
      "  Space, P             pause / resume\n"
      "  Left, Right          5 s back / forward\n"
      "  Page Up, Page Down   the step before (or the start of this one) / the next step\n"
      "  . ,                  one frame forward / back, paused\n"
      "  Home                 start over\n"
      "  L                    loop the show, or stop looping\n"
      "  Shift+L              a part's loop: its start at the frame shown, then its end, then off\n"
      "  Alt+L                loop the step shown, or stop looping\n"
      "  [ ] Backspace        the pace down, up (1/4, 1/2, 1, 2), back to the show's own\n"
      "  M; Up, Down          sound off or on; its level 10% up / down\n"
      "  F12                  screenshot: daybreak-NNNNNN.png in the pictures folder\n"
      "  S                    the list of steps: Up, Down, Enter jumps, Esc closes\n"
      "  I                    the status line over the picture, on or off\n"
      "  R                    the song's rows over the picture, on or off\n"
      "  1 to 4; Shift+1 to 4 mute or unmute that channel; hear it alone (again: all)\n"
      "  0                    every channel heard again\n"
      "  F11, Alt+Enter       full screen\n"
      "  Esc, closing         end\n"
      "Moving the mouse shows a control bar with a seek bar, and over it the frame under\n"
      "the pointer; a click on the picture pauses or resumes, a double-click is full\n"
      "screen, the wheel moves 5 s."};
  app.set_version_flag("--version", std::string("daybreak ") + INTRO_VERSION);
  app.add_option("--capture", o.capture, "Write every displayed frame as DIR/frame-NNNNNN.png, without a window")
      ->type_name("DIR");
  app.add_flag("--overwrite", o.overwrite,
               "Let --capture remove the frames an earlier capture left in DIR, and --video, --wav and\n"
               "--stems replace a file (the old one stays until the new one is complete)");
  app.add_flag("--headless", o.headless, "Run without a window and without writing frames");
  app.add_option("--wav", o.wav, "Write the sound card's output (44,100 Hz stereo) to FILE (- for standard output)")
      ->type_name("FILE");
  app.add_option("--video", o.video,
                 "Record the show with its sound as a video FILE (" + VideoExtensions() + "), without a window")
      ->type_name("FILE")
      ->check(CLI::Validator(
          [](std::string& name) {
            // CLI11 takes an empty string from a validator as acceptance and any other text as the
            // error to show. The other validators here follow the same rule, turning "no problem"
            // into an empty string with value_or.
            return HasVideoExtension(name) ? std::string() : "\"" + name + "\" must end in " + VideoExtensions();
          },
          ""));
  app.add_option("--stems", o.stems,
                 "Write each channel of the song as DIR/voice-1.wav to voice-4.wav, beside the sound")
      ->type_name("DIR");
  // CLI11 keeps a reference to the variable it fills, so this local has to be declared outside the
  // call and live until ParseCommandLine has returned. It stays empty when --mute is not given,
  // and o.mute then keeps its default.
  std::optional<std::string> mute;
  app.add_option("--mute", mute, "Leave the song's channels in LIST out of the sound, such as 2,4")
      ->type_name("LIST")
      ->check(CLI::Validator([](std::string& text) { return ChannelListProblem(text).value_or(""); }, ""));
  app.add_option("--until", o.until, "End the show after SECONDS of show time")
      ->type_name("SECONDS")
      ->check(SecondsCheck());
  // Only the text can be judged at this point. Whether the show has such a time or step, and how
  // it sits with --until, is decided in main by CheckStart, once a survey has mapped the show.
  app.add_option("--from", o.from, "Start the run at a time (seconds or m:ss.s) or a step, by its title or name (--list-steps)")
      ->type_name("TIME|STEP")
      ->check(CLI::Validator([](std::string& text) { return FromProblem(text, "--list-steps").value_or(""); }, ""));
  app.add_flag("--loop", o.loop,
               "In the window, start over after the end; with --until, play from --from (or the start)\n"
               "to there again and again");
  // Held as text rather than written straight to o.speed, because the test at the end asks whether
  // --speed was given at all, not which pace it names.
  std::optional<std::string> speed;
  app.add_option("--speed", speed, "In the window, play at that pace: 0.25 (or 1/4), 0.5 (or 1/2), 1 or 2")
      ->type_name("PACE")
      ->check(CLI::Validator([](std::string& text) { return SpeedProblem(text).value_or(""); }, ""));
  app.add_flag("--list-steps", o.listSteps, "Print where each step of the show begins, with its name and title, then exit");
  app.add_option("--trace", o.trace, "Write one line per event to FILE (- for standard error)")->type_name("FILE");
  app.add_flag("--trace-clock", o.traceClock, "With --trace, also trace every timer tick and every retrace end");
  // The emptied description keeps CLI11's own wording for the check out of the help. A folder
  // named here must exist, but whether it holds the object files is found out later by
  // SearchObjectFiles, which takes an empty string as no folder given.
  app.add_option("--dir", o.dir,
                 "Folder with the object files (default: the executable's folder, else ../share/daybreak from it)")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory.description(""));
  app.add_flag("--no-sound", o.noSound, "Run as on a PC without a sound card");
  app.add_option("--seed", o.seed, "Seed the random numbers with N instead of the clock")
      ->type_name("N")
      ->check(CLI::Validator([](std::string& text) { return SeedProblem(text).value_or(""); }, ""));
  app.add_option("--export-assets", o.exportAssets,
                 "Write the embedded module, pictures and font into DIR and exit")
      ->type_name("DIR");
  app.get_formatter()->column_width(28);
  // The tests below read what parsing has filled in, so they have to come after it; a result here,
  // such as for a faulty argument, skips them.
  if (auto exit = ParseCommandLine(app, argc, argv)) return exit;
  // The validator has already refused lists with a problem, which is what allows the result to be
  // dereferenced without a test.
  if (mute) o.mute = *ParseChannelList(*mute);
  // As this comes first, --headless --capture DIR --loop is answered with the --headless message,
  // not the one about --loop.
  if (o.headless && (o.capture || o.video))
    return UsageFault("--headless writes no frames; leave it out with --capture or --video");
  if (o.loop && !o.RealTime()) return UsageFault("--loop is for the window; a run off the clock would never end");
  // Only the files that hold nothing but sound are refused. --no-sound with --video passes these
  // tests, since the pictures are still worth recording.
  if (o.noSound && o.wav) return UsageFault("--no-sound makes no sound; leave it out with --wav");
  if (o.noSound && o.stems) return UsageFault("--no-sound makes no sound; leave it out with --stems");
  if (o.traceClock && !o.trace) return UsageFault("--trace-clock adds to a trace; give --trace FILE with it");
  if (o.overwrite && !o.capture && !o.video && !o.wav && !o.stems)
    return UsageFault("--overwrite is for --capture, --video, --wav and --stems; give one of them with it");
  // The files a run writes keep the show's own pace, the window's --wav and
  // --stems too.
  if (speed) {
    // Only the first entry spells out std::pair; the type of the whole list is deduced from it.
    // The order decides which option is named: --speed 2 with both --capture and --wav complains
    // about --capture. Even --speed 1 is refused beside them, because the value plays no part in
    // the test.
    for (const auto& [given, name] :
         {std::pair{o.capture.has_value(), "--capture"}, {o.headless, "--headless"}, {o.video.has_value(), "--video"},
          {o.wav.has_value(), "--wav"}, {o.stems.has_value(), "--stems"}})
      if (given) return UsageFault(std::string("--speed is for the window; ") + name + " keeps the show's own pace");
    // Reached only when none of the listed options was given. The text has passed SpeedProblem, so
    // the parsed pace is there to dereference.
    o.speed = *ParseSpeed(*speed);
  }
  return std::nullopt;
}

}  // namespace host
