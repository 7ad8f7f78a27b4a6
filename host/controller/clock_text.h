// Show and song time as people read it: minutes and seconds with that many
// decimals (one unless told), cut, not rounded, so that it never shows a
// moment not yet reached: "0:47.2", "2:03.07", "1:15.928".
#pragma once
#include <string>

#include "machine/time.h"

namespace host {

std::string ClockText(machine::Time t, int decimals = 1);

}  // namespace host
