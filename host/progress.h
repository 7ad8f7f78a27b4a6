#pragma once

namespace host {

// A one-line progress bar on standard error, drawn only when that is a terminal.
class ProgressBar {
 public:
  // total: expected length in show seconds; approximate: the bar shows "~".
  ProgressBar(double total, bool approximate);
  void Update(double seconds, unsigned long long frames);
  void Finish();

 private:
  double total_;
  bool approximate_;
  bool enabled_;
  int lastDrawn_ = -1;
};

}  // namespace host
