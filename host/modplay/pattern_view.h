// modplay's view of what it plays, on a terminal wide and tall enough: a
// line with each channel's number, a level meter and whether it is muted,
// then the rows around the one playing, marked, for the four channels in
// the tracker's notation, above the status line:
//
//        | 1 ######-- | 2 -muted-  | 3 ####---- | 4 #######-
//     16 | C-3 05 A0F | --- 00 000 | --- 00 000 | --- 00 000
//   > 17 | --- 00 000 | E-2 01 C20 | --- 00 000 | --- 00 000
//
// It is drawn again only when the row heard changes (or a key changes what
// it shows), in place: the lines of the last drawing are written over.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/progress.h"
#include "music/player.h"

namespace host {

// The smallest terminal that shows the rows, and the most rows shown.
constexpr int PatternViewColumns = 57, PatternViewLines = 12, PatternViewMostRows = 33;

// What the view shows: the row playing and the channels.
struct PatternViewState {
  unsigned order = 0, row = 0;
  std::array<int, ChannelTotal> peaks{};   // each channel's loudest sample, 0..32768
  unsigned muted = 0;                      // bit c for channel c
};

// The view's lines for a terminal of that size, its status line left out;
// none when the terminal is too small. The rows come from the song loaded.
std::vector<std::string> PatternViewText(const PatternViewState& state, int columns, int lines);

// The view on standard error, under the same rules as the status line (a
// terminal, modplay in its foreground), drawn above it. When it does not
// fit, what it drew is erased and the status line is left alone.
class PatternScreen {
 public:
  explicit PatternScreen(ProgressBar& status) : status_(status) {}
  // After every tick of the player: the channels' levels; when that tick
  // played a row, what the view is to show of it once it is heard.
  std::optional<PatternViewState> Tick(bool row);
  // The view drawn with that row, and the channels muted as they are now.
  // True when it wrote to the screen: the status line is to be drawn again
  // below it.
  bool Show(const PatternViewState& state);
  // Drawn again now, with what it shows (the mute keys).
  bool Redraw();

 private:
  bool Draw();

  ProgressBar& status_;
  std::array<int, ChannelTotal> peaks_{};   // since the row's first tick
  PatternViewState shown_;
  int drawnLines_ = 0;                      // on the screen above the status line
  unsigned continuedAt_ = 0;
};

}  // namespace host
