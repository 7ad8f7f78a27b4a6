#include "host/progress.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace host {

namespace {

ProgressBar* Shown = nullptr;   // the bar whose line is on the screen
volatile std::sig_atomic_t Resized = 0;   // the terminal's width changed since the last draw

extern "C" void OnResize(int) { Resized = 1; }

void WatchWidth() {
  static bool watching = false;
  if (watching) return;
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;   // nothing the program waits on is cut short
  sigaction(SIGWINCH, &action, nullptr);
  watching = true;
}

// The terminal's width, 80 when it does not say.
int Columns() {
  winsize size{};
  return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

// The emulated DOS console writes to standard output; on the same terminal
// its lines would land behind the bar. Standard output is put through this
// stream, which ends the bar's line before any of it reaches the terminal.
ssize_t WriteConsole(void*, const char* data, size_t size) {
  EndProgressLine();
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
  if (!enabled_) return;
  GuardConsole();
  WatchWidth();
}

ProgressBar::~ProgressBar() {
  Clear();
  if (Shown == this) Shown = nullptr;
}

bool ProgressBar::Due(double clock) {
  const long tenths = long(clock * 10);
  if (!enabled_ || (tenths == lastDrawn_ && !Resized)) return false;
  lastDrawn_ = tenths;
  Resized = 0;
  return true;
}

void ProgressBar::Draw(double part, const std::string& text) { Draw(part, std::vector<std::string>{text}); }

void ProgressBar::Draw(double part, const std::vector<std::string>& fields) {
  if (!enabled_) return;
  if (Shown && Shown != this) Shown->Clear();
  // A character short of the width: a line that fills it wraps on some
  // terminals. The bar gives way first, then the fields from the last.
  constexpr int MaxBar = 32, MinBar = 8;
  const size_t columns = size_t(std::max(Columns() - 1, 1));
  std::string text;
  for (const std::string& field : fields) {
    const size_t gap = text.empty() ? 0 : 2;
    if (!text.empty() && text.size() + gap + field.size() > columns) break;
    text.append(gap, ' ').append(field);
  }
  const int bar = std::min(MaxBar, int(columns) - int(text.size()) - 3);
  line_.clear();
  if (bar >= MinBar) {
    const int filled = int(std::clamp(part, 0.0, 1.0) * bar);
    line_.assign(1, '[').append(size_t(filled), '#').append(size_t(bar - filled), '-').append("] ");
  }
  line_.append(text, 0, columns - line_.size());
  if (!InTerminalForeground()) return;
  // Back to the line's start and erase it: a shorter text leaves nothing behind.
  std::fprintf(stderr, "\r%s\x1b[K", line_.c_str());
  std::fflush(stderr);
  onScreen_ = true;
  Shown = this;
}

void ProgressBar::Clear() {
  if (!onScreen_) return;
  onScreen_ = false;
  if (!InTerminalForeground()) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
}

void ProgressBar::Finish() {
  if (enabled_ && !line_.empty() && InTerminalForeground()) {
    if (!onScreen_) std::fprintf(stderr, "\r%s\x1b[K", line_.c_str());
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  onScreen_ = false;
  line_.clear();
  lastDrawn_ = -1;
  if (Shown == this) Shown = nullptr;
}

// In the terminal's background the line would land on the shell's. A
// terminal that is not the program's own has no background.
bool InTerminalForeground() {
  const pid_t foreground = tcgetpgrp(STDERR_FILENO);
  return foreground < 0 || foreground == getpgrp();
}

void ClearProgressLine() {
  if (Shown) Shown->Clear();
}

void EndProgressLine() {
  if (Shown) Shown->Finish();
}

}  // namespace host
