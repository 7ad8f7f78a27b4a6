#include "driver/intro.h"
#include "machine/dos.h"

void FlushKeyboard() { machine::DosFlushKeyboard(0x06); }
