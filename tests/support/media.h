// What ffprobe says of a media file's streams, in tests.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/run.h"

namespace testsupport {

// One line per stream of the entries asked for, as ffprobe orders them:
// "h264,video,31" for the codec's name and type and the frames counted.
inline std::string MediaStreams(const std::filesystem::path& file,
                                const std::string& entries = "codec_type,codec_name,nb_read_frames") {
  return RunProgram({.argv = {"ffprobe", "-v", "error", "-count_frames", "-show_entries", "stream=" + entries, "-of",
                              "csv=p=0", file.string()}})
      .out;
}

}  // namespace testsupport
