#pragma once

namespace host {

// Ctrl-C and SIGTERM end the show early and cleanly instead of killing it,
// so that the files written so far stay valid.
void CatchInterrupts();
bool Interrupted();
// How many interrupts have come: one more while the files are being
// finished means "stop now".
int InterruptCount();

}  // namespace host
