// The trace: one line per event, for users who time their own changes.
//   <show seconds> <retrace number> <tick number> <order>:<row> <event>
// The retrace number of a frame line is the frame just shown; for any other
// line it is the frame in which the event is first seen.
#pragma once
#include <cstdio>
#include <string_view>

#include "machine/host.h"

namespace host {

// The song position the player shows: CurrentOrder and CurrentRow.
struct SongPosition {
  unsigned order = 0, row = 0;
};
using SongPositionProbe = SongPosition (*)();

// A line that cannot be written throws std::runtime_error; the caller
// checks the closing of the file.
class TraceWriter final : public machine::Monitor {
 public:
  // clock: also a line after every timer interrupt and at every retrace end.
  TraceWriter(std::FILE* out, bool clock, SongPositionProbe probe);
  void OnTick() override;
  void OnFrame(uint64_t retrace) override;
  void OnEvent(std::string_view text) override;

 private:
  void Line(uint64_t retrace, std::string_view text);
  std::FILE* out_;
  bool clock_;
  SongPositionProbe probe_;
};

}  // namespace host
