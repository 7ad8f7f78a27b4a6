// What a seek costs the viewer once the show has gone by: the keyframe of the
// step where the target lies restored, then a replay with nothing shown and
// no sound mixed to the frame landed on. Timed from the request to that
// frame: back from the last frame to every 5 s of the show, forward from its
// start to the same places, and a drag across the whole seek bar.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "host/controller/run_controller.h"
#include "host/sound_out.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint64_t LastFrame = 5314;

// A viewer on a play clock that runs as fast as the machine allows (its
// wall clock moves only when the core naps): plays the show to its last
// frame, then asks for one seek after another, each once the one before has
// landed, timing each.
class Seeker final : public host::Face {
 public:
  explicit Seeker(std::vector<host::ShowTarget> targets) : targets_(std::move(targets)) {}
  std::vector<double> seconds;   // each seek's wall time

  void Present(const host::FrameInfo& info, const uint8_t*, const machine::Palette&) override {
    if (asked_) {
      seconds.push_back(std::chrono::duration<double>(Clock::now() - at_).count());
      asked_ = false;
    } else if (info.retrace == LastFrame) {
      passed_ = true;
    }
  }
  bool OnTheClock() const override { return true; }
  double WallSeconds() const override { return wall_; }
  void Nap(double seconds) override { wall_ += std::max(seconds, 1e-6); }
  void Listen(host::Requests& requests, std::vector<uint16_t>&) override {
    if (!passed_ || asked_) return;
    if (next_ == targets_.size()) {
      requests.push_back(host::Asked(host::ViewerAction::Quit));
      return;
    }
    requests.push_back(host::SeekTo(targets_[next_++]));
    asked_ = true;
    at_ = Clock::now();
  }

 private:
  std::vector<host::ShowTarget> targets_;
  size_t next_ = 0;
  bool passed_ = false, asked_ = false;
  Clock::time_point at_;
  double wall_ = 0;
};

std::vector<double> Seeks(const std::vector<host::ShowTarget>& targets) {
  Seeker face(targets);
  host::Session session;
  session.seed = 1;
  session.dir = OBJECT_DIR;
  host::NoSound silence;
  host::RunController controller(session, face, silence, nullptr, [](std::string_view) { return true; });
  controller.Run();
  return face.seconds;
}

// Back from the last frame, or forward from the first, to a time.
void BM_Seek(benchmark::State& state, bool back) {
  const host::ShowTarget target = host::ShowTarget::Seconds(double(state.range(0)));
  const std::vector<host::ShowTarget> targets =
      back ? std::vector{target} : std::vector{host::ShowTarget::Seconds(0), target};
  for (auto _ : state) {
    const std::vector<double> seconds = Seeks(targets);
    if (seconds.size() != targets.size()) {
      state.SkipWithError("a seek never landed");
      return;
    }
    state.SetIterationTime(seconds.back());
  }
  state.SetLabel(std::string(back ? "back from the end" : "on from the start") + " to " +
                 std::to_string(state.range(0)) + " s (target: at most 35 ms)");
}

void Times(benchmark::internal::Benchmark* b) {
  for (int s = 0; s <= 75; s += 5) b->Arg(s);
}
BENCHMARK_CAPTURE(BM_Seek, Back, true)->Apply(Times)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, Forward, false)->Apply(Times)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// A drag across the whole seek bar: a hundred places left to right, each
// landed on before the next is asked for, as the newest place wins.
void BM_ScrubAcrossTheBar(benchmark::State& state) {
  std::vector<host::ShowTarget> targets;
  for (int i = 0; i < 100; ++i) targets.push_back(host::ShowTarget::Seconds(75.9 * i / 99));
  double frames = 0, seconds = 0;
  for (auto _ : state) {
    const std::vector<double> each = Seeks(targets);
    double total = 0;
    for (const double s : each) total += s;
    state.SetIterationTime(total);
    frames += double(each.size());
    seconds += total;
  }
  state.counters["frames a second"] = frames / seconds;
  state.SetLabel("distinct frames shown while scrubbing (target: at least 20 a second)");
}
BENCHMARK(BM_ScrubAcrossTheBar)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
