#include "host/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace host {

ProgressBar::ProgressBar(bool wanted) : enabled_(wanted && isatty(STDERR_FILENO)) {}

void ProgressBar::Update(double clock, double part, const std::string& text) {
  const long tenths = long(clock * 10);
  if (!enabled_ || tenths == lastDrawn_) return;
  lastDrawn_ = tenths;
  constexpr int Width = 32;
  const int filled = int(std::clamp(part, 0.0, 1.0) * Width);
  std::fprintf(stderr, "\r[%s%s] %s ", std::string(size_t(filled), '#').c_str(),
               std::string(size_t(Width - filled), '-').c_str(), text.c_str());
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  if (enabled_ && lastDrawn_ >= 0) std::fputc('\n', stderr);
  lastDrawn_ = -1;
}

}  // namespace host
