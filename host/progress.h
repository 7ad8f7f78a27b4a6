#pragma once
#include <string>

namespace host {

// A one-line progress bar on standard error, drawn only when that is a
// terminal: a bar for how far the run has got, then a short status text.
class ProgressBar {
 public:
  explicit ProgressBar(bool wanted = true);
  // clock: the run's own time in seconds; the line is redrawn at most once
  // per tenth of it. part: 0..1 of the bar.
  void Update(double clock, double part, const std::string& text);
  void Finish();

 private:
  bool enabled_;
  long lastDrawn_ = -1;
};

}  // namespace host
