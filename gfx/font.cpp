#include "gfx/font.h"

uint8_t Font8x8[FontBytes];
