// Seconds on the steady clock: the wall clock of the window's face and of
// modplay.
#pragma once
#include <chrono>

namespace host {

inline double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace host
