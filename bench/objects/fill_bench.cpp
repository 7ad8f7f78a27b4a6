// The two triangle fillers on triangles of the sizes the parade draws: a few
// pixels far away, some hundreds near, thousands in the first frames; and
// the same sizes reaching past the screen's edges, which need cutting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/screen.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "objects/fill_triangle.h"

namespace {

struct Triangle {
  int16_t x1, y1, x2, y2, x3, y3, c1, c2, c3;
};

// 256 triangles of about the given edge length, within the screen or with
// their centres near its left and right edges.
std::vector<Triangle> Triangles(int edge, bool cut) {
  std::vector<Triangle> out;
  uint32_t s = 7;
  auto next = [&](int n) {
    s = s * 1103515245u + 12345u;
    return int((s >> 8) % uint32_t(n));
  };
  for (int i = 0; i < 256; ++i) {
    const int cx = cut ? (i % 2 ? 0 : 319) : std::min(edge, 160) + next(std::max(1, 320 - 2 * edge));
    const int cy = edge / 2 + next(std::max(1, 200 - edge));
    auto x = [&] { return int16_t(cx + next(edge + 1) - edge / 2); };
    auto y = [&] { return int16_t(cy + next(edge + 1) - edge / 2); };
    const int16_t c = int16_t(70 + next(50));
    out.push_back({x(), y(), x(), y(), x(), y(), c, int16_t(c + next(9)), int16_t(c - next(9))});
  }
  return out;
}

void SetUpPage() {
  static bool done = false;
  if (done) return;
  machine::ResetMachine();
  auto* a = static_cast<uint8_t*>(machine::GetMem(PageSize));
  machine::GetMem(PageSize);
  PageA = machine::HeapWindow(a);
  TriangleTarget = PageA;
  done = true;
}

// Pixels the set covers, counted on a cleared page.
uint64_t Pixels(const std::vector<Triangle>& set) {
  uint64_t n = 0;
  for (const Triangle& t : set) {
    machine::FillBytes(PageA, 0, 0, PageSize);
    FillTriangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, 1, 1, 1);
    for (uint32_t i = 0; i < PageSize; ++i) n += PageA[uint16_t(i)];
  }
  return n;
}

template <bool Additive>
void Fill(benchmark::State& state) {
  SetUpPage();
  const auto set = Triangles(int(state.range(0)), state.range(1) != 0);
  const uint64_t pixels = Pixels(set);
  for (auto _ : state) {
    for (const Triangle& t : set) {
      if (Additive)
        FillTriangleAdditive(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.c1, t.c1, t.c1, PageA);
      else
        FillTriangle(t.x1, t.y1, t.x2, t.y2, t.x3, t.y3, t.c1, t.c2, t.c3);
    }
    benchmark::ClobberMemory();
  }
  state.counters["triangles/s"] =
      benchmark::Counter(double(set.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pixels/s"] = benchmark::Counter(double(pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pixels each"] = double(pixels) / double(set.size());
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int cut : {0, 1})
    for (int edge : {4, 16, 48, 160}) b->Args({edge, cut});
  b->ArgNames({"edge", "cut"});
}

void ShadedFill(benchmark::State& state) { Fill<false>(state); }
void AdditiveFill(benchmark::State& state) { Fill<true>(state); }
BENCHMARK(ShadedFill)->Apply(Sizes);
BENCHMARK(AdditiveFill)->Apply(Sizes);

}  // namespace
