// The virtual clock's own cost: the emulation must be far faster than the
// show it runs, so that a capture is quick and a window never waits on it.
#include <benchmark/benchmark.h>

#include "gfx/screen.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/ports.h"

namespace {

void SetTimerTo50Hz() {
  machine::PortOut8(0x43, 0x36);
  machine::PortOut8(0x40, uint8_t(23863));
  machine::PortOut8(0x40, uint8_t(23863 >> 8));
}

// 10,000 frames of WaitRetrace with the timer at 50 Hz under the BIOS clock
// handler (which acknowledges every tick): 142 s of show time.
void TenThousandRetraces(benchmark::State& state) {
  for (auto _ : state) {
    machine::ResetMachine();
    SetTimerTo50Hz();
    for (int i = 0; i < 10000; ++i) WaitRetrace();
    benchmark::DoNotOptimize(machine::TimerInterruptCount());
  }
  state.counters["frames/s"] = benchmark::Counter(10000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(TenThousandRetraces)->Unit(benchmark::kMillisecond);

}  // namespace
