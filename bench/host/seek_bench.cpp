// What a seek costs the viewer: from the last frame of the show back to a
// time, which is a replay from power-on with nothing shown and no sound
// played (the card still runs). Timed from the request to the frame landed on.
#include <benchmark/benchmark.h>

#include <chrono>

#include "host/controller/run_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

// Plays to the last frame, asks for the seek, and ends once it has landed.
class SeekBack final : public host::Face {
 public:
  double target = 0;
  double seconds = -1;   // the seek's wall time, once landed

  void Present(const host::FrameInfo& info, const uint8_t*, const machine::Palette&) override {
    if (!asked_ && info.retrace == LastFrame) {
      asked_ = true;
      at_ = Clock::now();
    } else if (asked_ && seconds < 0) {
      seconds = std::chrono::duration<double>(Clock::now() - at_).count();
    }
  }
  void Sound(const int16_t*, size_t) override {}
  void Listen(host::Requests& requests, std::vector<uint16_t>&) override {
    if (asked_ && !sent_) requests.push_back(host::SeekTo(host::ShowTarget::Seconds(target)));
    sent_ = asked_;
    if (seconds >= 0) requests.push_back(host::Asked(host::ViewerAction::Quit));
  }

  static constexpr uint64_t LastFrame = 5314;

 private:
  bool asked_ = false, sent_ = false;
  Clock::time_point at_;
};

void BM_SeekBackFromTheEnd(benchmark::State& state) {
  for (auto _ : state) {
    SeekBack output;
    host::Session session;
    session.seed = 1;
    session.dir = OBJECT_DIR;
    host::RunController controller(session, output, nullptr, [](std::string_view) { return true; });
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
