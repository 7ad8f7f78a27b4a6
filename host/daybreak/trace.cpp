#include "host/daybreak/trace.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <stdexcept>

#include "host/progress.h"

#include "machine/clock.h"

namespace host {

TraceWriter::TraceWriter(std::FILE* out, bool clock, SongPositionProbe probe)
    : out_(out), clock_(clock), probe_(probe) {}

void TraceWriter::OnTick() {
  if (clock_) Line(machine::RetracesEnded(), "tick");
}

void TraceWriter::OnFrame(uint64_t retrace) {
  if (clock_) Line(retrace, "frame");
}

void TraceWriter::OnEvent(std::string_view text) { Line(machine::RetracesEnded(), text); }

void TraceWriter::Line(uint64_t retrace, std::string_view text) {
  const SongPosition p = probe_ ? probe_() : SongPosition{};
  if (out_ == stderr) ClearProgressLine();
  const int written =
      std::fprintf(out_, "%.3f %" PRIu64 " %" PRIu64 " %u:%u %.*s\n", machine::ToSeconds(machine::Now()), retrace,
                   machine::TimerInterruptCount(), p.order, p.row, int(text.size()), text.data());
  if (written < 0) throw std::runtime_error(std::string("cannot write the trace: ") + std::strerror(errno));
}

}  // namespace host
