// What a seek costs the viewer once the show has gone by: the latest
// keyframe before the target restored, then a replay with nothing shown and
// no sound mixed to the frame landed on. Timed from the request to that
// frame: back from the last frame to every 5 s of the show, forward from its
// start to the same places, a drag across the whole seek bar, the sweep of
// every half second and of the frame before each step, and a preview of
// each of those frames.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/host/seek_sweep.h"
#include "host/controller/run_controller.h"

namespace {

using seeksweep::Seek;

const host::Survey& ShowSurvey() {
  static const host::Survey survey = host::SurveyShow(keyframebench::ShowSession(OBJECT_DIR));
  return survey;
}

// Back from the last frame, or forward from the first, to a time.
void BM_Seek(benchmark::State& state, bool back) {
  const host::ShowTarget target = host::ShowTarget::Seconds(double(state.range(0)));
  const std::vector<host::ShowTarget> targets =
      back ? std::vector{target} : std::vector{host::ShowTarget::Seconds(0), target};
  for (auto _ : state) {
    const seeksweep::Seeks seeks = Seek(OBJECT_DIR, ShowSurvey(), targets);
    if (seeks.ms.size() != targets.size()) {
      state.SkipWithError("a seek never landed");
      return;
    }
    state.SetIterationTime(seeks.ms.back() / 1000);
  }
  state.SetLabel(std::string(back ? "back from the end" : "on from the start") + " to " +
                 std::to_string(state.range(0)) + " s (target: under 14.3 ms)");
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
    const seeksweep::Seeks seeks = Seek(OBJECT_DIR, ShowSurvey(), targets);
    double total = 0;
    for (const double ms : seeks.ms) total += ms / 1000;
    state.SetIterationTime(total);
    frames += double(seeks.ms.size());
    seconds += total;
  }
  state.counters["frames a second"] = frames / seconds;
  state.SetLabel("distinct frames shown while scrubbing (target: at least 20 a second)");
}
BENCHMARK(BM_ScrubAcrossTheBar)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void Report(benchmark::State& state, const seeksweep::Sweep& sweep) {
  state.counters["median ms"] = sweep.Quantile(0.5);
  state.counters["p95 ms"] = sweep.Quantile(0.95);
  state.counters["worst ms"] = sweep.ms[sweep.Worst()];
  state.SetLabel("worst at " + sweep.targets[sweep.Worst()].place + " (target: under 14.3 ms)");
}

// Every half second and the frame before each step, latest first, three
// rounds: the median, the 95th percentile and the worst of the targets'
// medians, with the worst's place.
void BM_SeekSweep(benchmark::State& state) {
  seeksweep::Sweep sweep;
  for (auto _ : state) {
    sweep = seeksweep::SeekSweep(OBJECT_DIR, ShowSurvey(), 3);
    if (sweep.failed) {
      state.SkipWithError("a seek did not land on its frame");
      return;
    }
    state.SetIterationTime(sweep.Quantile(0.5) / 1000);
  }
  Report(state, sweep);
}
BENCHMARK(BM_SeekSweep)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The viewer's preview of the same frames, paused at the show's end: the
// seek's replay with the machine put aside before and back after, from the
// request to the frame given.
void BM_PreviewSweep(benchmark::State& state) {
  seeksweep::Sweep sweep;
  for (auto _ : state) {
    sweep = seeksweep::PreviewSweep(OBJECT_DIR, ShowSurvey(), 3);
    if (sweep.failed) {
      state.SkipWithError("a preview was not of its frame");
      return;
    }
    state.SetIterationTime(sweep.Quantile(0.5) / 1000);
  }
  Report(state, sweep);
}
BENCHMARK(BM_PreviewSweep)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
