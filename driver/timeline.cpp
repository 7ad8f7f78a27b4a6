#include "driver/intro.h"

void RunTimeline() {}
