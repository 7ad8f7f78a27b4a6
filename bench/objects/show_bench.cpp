// A whole headless run of the show with sound, as a user starts it: the wall
// time against the show's own length (target: at most 1/150 of it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The show time of the trace's last line, "exit".
double ShowSeconds(const std::filesystem::path& trace) {
  std::ifstream f(trace);
  std::string line, last;
  while (std::getline(f, line)) last = line;
  return last.empty() ? 0 : std::stod(last);
}

void WholeShow(benchmark::State& state) {
  const auto trace = std::filesystem::temp_directory_path() / ("show-bench-" + std::to_string(::getpid()) + ".txt");
  const std::string command = std::string(INTRO_EXE) + " --headless --seed 1 --trace " + trace.string() + " >/dev/null";
  double show = 0, wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the intro did not end with exit code 0");
      break;
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    show = ShowSeconds(trace);
  }
  std::filesystem::remove(trace);
  state.counters["show s"] = show;
  // How many times faster than the show itself; the target is 150 or more.
  if (wall > 0) state.counters["speed-up"] = show * double(state.iterations()) / wall;
}
BENCHMARK(WholeShow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
