// What a seek costs the viewer: from the last frame of the show back to a
// time, which is a replay from power-on with nothing shown and no sound
// played (the card still runs). Timed from the request to the frame landed on.
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/controller/run_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

// Plays to the last frame, asks for the seek, and ends once it has landed.
class SeekBack final : public host::ShowOutput {
 public:
  host::RunController* controller = nullptr;
  double target = 0;
  Clock::time_point asked;
  double seconds = -1;   // the seek's wall time, once landed

  void Frame(const host::FrameInfo& info, double, const uint8_t*, const machine::Palette&) override {
    if (info.retrace == LastFrame && seconds < 0) {
      asked = Clock::now();
      controller->Seek(host::ShowTarget::Seconds(target));
    }
  }
  void Sound(const int16_t*, size_t) override {}
  double Jump() override {
    seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    return 0;
  }
  bool Poll(std::vector<uint16_t>&) override { return seconds < 0; }
  bool Console(std::string_view) override { return true; }

  static constexpr uint64_t LastFrame = 5314;
};

void BM_SeekBackFromTheEnd(benchmark::State& state) {
  for (auto _ : state) {
    SeekBack output;
    host::Session session;
    session.seed = 1;
    session.dir = OBJECT_DIR;
    host::RunController controller(session, output);
    output.controller = &controller;
    output.target = double(state.range(0));
    controller.Run();
    if (output.seconds < 0) {
      state.SkipWithError("the seek never landed");
      return;
    }
    state.SetIterationTime(output.seconds);
  }
  state.SetLabel("to " + std::to_string(state.range(0)) + " s (target: at most 100 ms)");
}
BENCHMARK(BM_SeekBackFromTheEnd)->Arg(10)->Arg(45)->Arg(75)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
