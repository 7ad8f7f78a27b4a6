#include "gfx/font.h"

#include "machine/state.h"

uint8_t Font8x8[FontBytes];
SNAPSHOT_STATE(Font8x8);
