// The host's settings for a run of the show, from the command line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/controller/speed.h"

namespace host {

struct Options {
  std::optional<std::string> capture;   // PNG frames into this folder
  bool overwrite = false;               // an earlier capture's frames, a --video, --wav or stem file, are replaced
  bool headless = false;
  std::optional<double> until;          // show seconds
  std::optional<std::string> trace;     // "-" is standard error
  bool traceClock = false;
  std::string dir;                      // --dir, empty when not given
  bool noSound = false;
  std::optional<uint32_t> seed;
  std::optional<std::string> wav;       // "-" is standard output
  std::optional<std::string> video;     // recorded through ffmpeg
  std::optional<std::string> stems;     // a WAV per channel into this folder
  unsigned mute = 0;                    // the channels muted, bit c for channel c + 1
  std::optional<std::string> exportAssets;   // write the embedded blobs here, then exit
  std::optional<std::string> from;      // the run starts here, as given (CheckStart)
  bool loop = false;                    // the window starts over after the end (or plays --from to --until again)
  PlaySpeed speed = PlaySpeed::Normal;  // the window's pace
  bool listSteps = false;               // print where the steps begin, then exit

  bool RealTime() const { return !capture && !headless && !video; }
};

// Parses the command line. A value means: exit now with that code (0 after
// --help or --version, UsageError after a bad option, with its line printed).
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace host
