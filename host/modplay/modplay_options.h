// modplay's command line.
#pragma once
#include <optional>
#include <string>

namespace host {

struct ModplayOptions {
  std::string file;                   // empty: the show's song
  std::optional<std::string> wav;     // "-" is standard output
  std::optional<std::string> stems;   // a WAV per channel into this folder, beside the WAV
  bool overwrite = false;             // the WAV and the stems replace files already there
  std::optional<double> seconds;      // of song heard
  std::optional<int> loops;           // the song this many times through
  std::optional<double> fade;         // seconds of fading out before the end
  unsigned mute = 0;                  // bit c: channel c + 1 left out of the sound
  bool rows = false;
  bool ticks = false;
  bool force = false;
  bool info = false;
};

// A value means: exit now with that code (0 after --help or --version,
// UsageError after a one-line message).
std::optional<int> ParseModplayOptions(int argc, char** argv, ModplayOptions& o);

}  // namespace host
