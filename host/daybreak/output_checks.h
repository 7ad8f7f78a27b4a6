// The files and folders a run is asked to write, checked before anything is
// written: an output is never an input of the run nor another of its
// outputs, a folder is a folder, a capture does not mix its frames with
// those of an earlier one, and no file is written over unasked.
#pragma once
#include <optional>

#include "host/daybreak/options.h"

namespace host {

// Makes the --capture, --export-assets and --stems folders as needed and,
// with --overwrite, takes an earlier capture's frames out of the capture's;
// a --video, --wav or stem file already there is refused without it. A value means:
// exit now with that code, after a one-line message (UsageError, or 1 when
// a folder cannot be made or emptied).
std::optional<int> PrepareOutputs(const Options& o);

// The WAV goes where standard output goes: text printed there would land
// inside the sound.
bool WavOnStandardOutput(const Options& o);

}  // namespace host
