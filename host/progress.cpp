#include "host/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace host {

namespace {

ProgressBar* Shown = nullptr;   // the bar whose line is on the screen

// The emulated DOS console writes to standard output; on the same terminal
// its lines would land behind the bar. Standard output is put through this
// stream, which clears the bar's line before any of it reaches the terminal.
ssize_t WriteConsole(void*, const char* data, size_t size) {
  ClearProgressLine();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(STDOUT_FILENO, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? ssize_t(done) : -1;
    done += size_t(n);
  }
  return ssize_t(done);
}

void GuardConsole() {
  static bool guarded = false;
  if (guarded || !isatty(STDOUT_FILENO)) return;
  std::FILE* console = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, WriteConsole, nullptr, nullptr});
  if (!console) return;
  std::setvbuf(console, nullptr, _IOLBF, BUFSIZ);
  std::fflush(stdout);
  stdout = console;   // the GNU C library lets stdout be set
  guarded = true;
}

}  // namespace

ProgressBar::ProgressBar(bool wanted) : enabled_(wanted && isatty(STDERR_FILENO)) {
  if (enabled_) GuardConsole();
}

ProgressBar::~ProgressBar() {
  Clear();
  if (Shown == this) Shown = nullptr;
}

bool ProgressBar::Due(double clock) {
  const long tenths = long(clock * 10);
  if (!enabled_ || tenths == lastDrawn_) return false;
  lastDrawn_ = tenths;
  return true;
}

void ProgressBar::Draw(double part, const std::string& text) {
  if (!enabled_) return;
  if (Shown && Shown != this) Shown->Clear();
  constexpr int Width = 32;
  const int filled = int(std::clamp(part, 0.0, 1.0) * Width);
  line_.assign(1, '[');
  line_.append(size_t(filled), '#').append(size_t(Width - filled), '-').append("] ").append(text);
  // Back to the line's start and erase it: a shorter text leaves nothing behind.
  std::fprintf(stderr, "\r%s\x1b[K", line_.c_str());
  std::fflush(stderr);
  onScreen_ = true;
  Shown = this;
}

void ProgressBar::Clear() {
  if (!onScreen_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  onScreen_ = false;
}

void ProgressBar::Finish() {
  if (enabled_ && !line_.empty()) {
    if (!onScreen_) std::fprintf(stderr, "\r%s\x1b[K", line_.c_str());
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  onScreen_ = false;
  line_.clear();
  lastDrawn_ = -1;
  if (Shown == this) Shown = nullptr;
}

void ClearProgressLine() {
  if (Shown) Shown->Clear();
}

}  // namespace host
