#include "host/controller/clock_text.h"

#include <cstdint>
#include <cstdio>

namespace host {

// In whole units of the clock, so that the frame displayed at 2.3 s reads
// 0:02.3 and never 0:02.2.
std::string ClockText(machine::Time t, int decimals) {
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const int64_t units = t > 0 ? t * scale / machine::UnitsPerSecond : 0;
  const int64_t seconds = units / scale;
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  std::string out = text;
  if (decimals > 0) {
    const std::string fraction = std::to_string(units % scale);
    out.append(".").append(size_t(decimals) - fraction.size(), '0').append(fraction);
  }
  return out;
}

}  // namespace host
