// The signals that end a run: Ctrl-C (SIGINT), SIGTERM and SIGHUP (a closed
// terminal) end the show early and cleanly instead of killing it, so that the
// files written so far stay valid and no unfinished one is left behind.
#pragma once
#include <functional>
#include <thread>

namespace host {

// Catches the three without restarting the system calls they interrupt, so
// that a wait that might never end (opening a FIFO nobody reads, writing to
// an ffmpeg that stopped reading) returns with EINTR. A write beyond the file
// size limit fails with EFBIG instead of killing the program (SIGXFSZ), and
// one into a closed pipe with EPIPE (SIGPIPE): each is reported as the write
// error it is.
void CatchInterrupts();
bool Interrupted();
// How many interrupts have come: one more while the files are being
// finished means "stop now".
int InterruptCount();
// Nothing more is to be waited for: a second Ctrl-C, or a SIGTERM or SIGHUP,
// after which no one is there to press Ctrl-C again. What is unfinished is
// dropped.
bool StopNow();

// A thread that leaves the three signals to the main thread, whose blocking
// calls they are meant to end.
std::thread StartWorkerThread(std::function<void()> work);

}  // namespace host
