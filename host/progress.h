#pragma once
#include <string>
#include <vector>

namespace host {

// A one-line progress bar on standard error, drawn only when that is a
// terminal and the program is in its foreground: a bar for how far the run
// has got, then a short status text, as much as fits the terminal's width.
// While it is on the screen, the host's messages (Complain) and a trace on
// standard error first clear its line, and the next Draw puts it back; the
// console text of the show, its last words (the closing lines or a run-time
// error), ends it instead: the bar stays above them as it was last drawn. No
// text ever lands on the bar's line.
class ProgressBar {
 public:
  explicit ProgressBar(bool wanted = true);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // True when the line should be redrawn for this clock (the run's own time
  // in seconds): at most once per tenth of it, or after the terminal's width
  // changed, and never when it is not shown.
  // Callers format their text only then.
  bool Due(double clock);
  // part: 0..1 of the bar.
  void Draw(double part, const std::string& text);
  // The text as fields two spaces apart, of which as many whole ones as fit,
  // from the first: a narrow terminal never shows a field cut short, such
  // as a label without its value (only the first, alone too long, is cut).
  void Draw(double part, const std::vector<std::string>& fields);
  // Its line is on the screen as it was last drawn.
  bool OnScreen() const { return onScreen_; }
  // Draws the last state again if something cleared it, and ends the line.
  void Finish();

 private:
  friend void ClearProgressLine();
  void Clear();
  bool enabled_;
  bool onScreen_ = false;
  long lastDrawn_ = -1;
  std::string line_;
};

// Standard error is a terminal and the program is in its foreground, or it
// is not a terminal of the program's own: what it draws may go there.
bool InTerminalForeground();

// Clears the line of the bar on the screen, if there is one.
void ClearProgressLine();
// Ends the bar on the screen, if there is one, on a line of its own.
void EndProgressLine();

}  // namespace host
