#include "host/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace host {

ProgressBar::ProgressBar(double total, bool approximate)
    : total_(total > 0 ? total : 1), approximate_(approximate), enabled_(isatty(STDERR_FILENO)) {}

void ProgressBar::Update(double seconds, unsigned long long frames) {
  if (!enabled_) return;
  const int tenths = int(seconds * 10);
  if (tenths == lastDrawn_) return;
  lastDrawn_ = tenths;
  constexpr int Width = 40;
  const double part = std::clamp(seconds / total_, 0.0, approximate_ ? 0.99 : 1.0);
  const int filled = int(part * Width);
  char bar[Width + 1];
  for (int i = 0; i < Width; ++i) bar[i] = i < filled ? '#' : '-';
  bar[Width] = 0;
  std::fprintf(stderr, "\r[%s] %6.1f s of %s%.0f s, frame %llu ", bar, seconds, approximate_ ? "~" : "", total_,
               frames);
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  if (enabled_ && lastDrawn_ >= 0) std::fputc('\n', stderr);
  lastDrawn_ = -1;
}

}  // namespace host
