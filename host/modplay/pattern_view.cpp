#include "host/modplay/pattern_view.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/modplay/raw_terminal.h"
#include "music/channel_mix.h"
#include "music/player_clock.h"
#include "music/row_text.h"

namespace host {

namespace {

constexpr int MeterWidth = 8;
constexpr double MeterFloorDb = -48;   // an empty meter; each mark is 6 dB more

std::string Meter(int peak, bool muted) {
  if (muted) return "-muted- ";
  const double db = peak > 0 ? 20 * std::log10(peak / 32768.0) : MeterFloorDb;
  const int marks = std::clamp(int(std::lround((db - MeterFloorDb) / 6)), 0, MeterWidth);
  return std::string(size_t(marks), '#') + std::string(size_t(MeterWidth - marks), '-');
}

struct TerminalSize {
  int columns = 0, lines = 0;
};

TerminalSize SizeOfTerminal() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

}  // namespace

std::vector<std::string> PatternViewText(const PatternViewState& state, int columns, int lines) {
  if (columns < PatternViewColumns || lines < PatternViewLines) return {};
  // The header, the rows and the status line, one line to spare; an odd
  // number of rows, so that the one playing is in the middle.
  int rows = std::min(lines - 3, PatternViewMostRows);
  rows -= 1 - rows % 2;
  // Over each channel's column, its number and meter.
  std::string header = "     |";
  for (int c = 0; c < ChannelTotal; ++c) {
    const std::string meter = Meter(state.peaks[size_t(c)], state.muted >> c & 1);
    header.append(" ").append(std::to_string(c + 1)).append(" ").append(meter).append(c + 1 < ChannelTotal ? " |" : "");
  }
  std::vector<std::string> text = RowsText(state.order, state.row, rows / 2);
  text.insert(text.begin(), header);
  return text;
}

std::optional<PatternViewState> PatternScreen::Tick(bool row) {
  for (int c = 0; c < ChannelTotal; ++c)
    for (const int16_t s : ChannelOutput(c)) peaks_[size_t(c)] = std::max(peaks_[size_t(c)], std::abs(int(s)));
  if (!row) return std::nullopt;
  const PatternViewState state{CurrentOrder, CurrentRow, peaks_, MutedChannels()};
  peaks_ = {};
  return state;
}

bool PatternScreen::Show(const PatternViewState& state) {
  shown_ = state;
  return Redraw();
}

bool PatternScreen::Redraw() {
  shown_.muted = MutedChannels();
  return Draw();
}

// Over the last drawing, which is where it was only when nothing came in
// between: no message cleared the status line, no stop let the shell write.
bool PatternScreen::Draw() {
  if (!InTerminalForeground()) {
    drawnLines_ = 0;   // what it finds when it comes back is not ours
    return false;
  }
  if (!status_.OnScreen() || ContinuedCount() != continuedAt_) drawnLines_ = 0;
  continuedAt_ = ContinuedCount();
  const TerminalSize size = SizeOfTerminal();
  const std::vector<std::string> text = PatternViewText(shown_, size.columns, size.lines);
  if (text.empty() && drawnLines_ == 0) return false;
  std::string out = "\r";
  if (drawnLines_ > 0) out += "\x1b[" + std::to_string(drawnLines_) + "A";
  for (const std::string& line : text) out += line + "\x1b[K\n";
  if (int(text.size()) < drawnLines_) out += "\x1b[J";   // the lines of a taller drawing go
  drawnLines_ = int(text.size());
  std::fputs(out.c_str(), stderr);
  std::fflush(stderr);
  return true;
}

}  // namespace host
