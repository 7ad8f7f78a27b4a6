// The drawing primitives in pixels a second, and the copies and fills next
// to memcpy and memset of the same bytes (the "x mem" counter: 1 is as fast).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "driver/intro.h"
#include "gfx/blocks.h"
#include "gfx/draw.h"
#include "gfx/font.h"
#include "gfx/particles.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "machine/machine.h"
#include "machine/memory.h"

namespace {

// Gives a benchmark fresh pages with known contents. The fill runs through PageA.base for three
// pages' length, so it relies on that much memory lying in one piece from there. As 7 is odd, any
// 256 bytes in a row hold every value once.
void SetUpPages() {
  machine::ResetMachine();
  AllocatePages();
  for (uint32_t i = 0; i < 3 * PageSize; ++i) PageA.base[i] = uint8_t(i * 7);
  // 0x5A has four of its eight bits set, so every glyph row has the same number of dots whichever
  // character is drawn.
  std::memset(Font8x8, 0x5A, sizeof Font8x8);
}

// Call it after the timing loop, when the iteration count is final; kIsRate then divides the total
// by the elapsed time.
void Pixels(benchmark::State& state, double perIteration) {
  state.counters["pixels/s"] = benchmark::Counter(perIteration * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Times the primitive and the plain memory operation on the same buffers in
// turn, as often, and reports how many times slower the primitive is.
void AgainstMemory(benchmark::State& state, double bytes, const std::function<void()>& primitive,
                   const std::function<void()>& plain) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, theirs{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    // Sixteen calls between two clock readings keep the cost of the clock itself small beside the
    // work.
    for (int i = 0; i < 16; ++i) primitive();
    auto t1 = Clock::now();
    for (int i = 0; i < 16; ++i) plain();
    auto t2 = Clock::now();
    // Makes the compiler assume the buffers are read, so that it cannot drop the fills and copies
    // as unused.
    benchmark::ClobberMemory();
    ours += t1 - t0;
    theirs += t2 - t1;
  }
  // Both sides made the same number of calls, so the plain ratio holds: 3 ms against 2 ms gives
  // 1.5.
  state.counters["x mem"] = double(ours.count()) / double(theirs.count());
  Pixels(state, 16 * bytes);
}

void BM_PutPixel(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state)
    for (int16_t y = 1; y <= 200; y += 2)
      for (int16_t x = 1; x < 320; x += 2) PutPixel(x, y, 3, VgaScreen);
  // Odd rows 1 to 199 and odd columns 1 to 319: 100 by 160 points.
  Pixels(state, 100 * 160);
}
BENCHMARK(BM_PutPixel);

void BM_DrawLine(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state)
    for (int16_t k = 0; k < 100; ++k) DrawLine(0, k, 319, int16_t(199 - k), 5, PageC);
  // The lines fall or rise by at most 199 rows over 319 columns, so x is the longer axis and sets
  // the count.
  Pixels(state, 100 * 319);
}
BENCHMARK(BM_DrawLine);

void BM_AddLine(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state)
    for (int16_t k = 0; k < 100; ++k) AddLine(10, k, 170, int16_t(78 - k / 2), 11, PageC);
  // The slope changes sign on the way: k = 0 goes from row 0 to 78, k = 99 from row 99 to 29. The
  // 160 columns stay the longer axis throughout.
  Pixels(state, 100 * 160);
}
BENCHMARK(BM_AddLine);

void BM_HLine(benchmark::State& state) {
  SetUpPages();
  AgainstMemory(
      state, 200 * 320, [] { for (int16_t y = 0; y < 200; ++y) HLine(0, 320, y, 2, VgaScreen); },
      [] { for (int y = 0; y < 200; ++y) std::memset(VgaScreen.base + 320 * y, 2, 320); });
}
BENCHMARK(BM_HLine);

void BM_FillBox(benchmark::State& state) {
  SetUpPages();
  // The right and lower edges are left out of the count: 300 - 20 = 280 columns, 180 - 20 = 160
  // rows, the same area the memset rows cover.
  AgainstMemory(
      state, 280 * 160, [] { FillBox(20, 20, 300, 180, 4, VgaScreen); },
      [] { for (int y = 20; y < 180; ++y) std::memset(VgaScreen.base + 320 * y + 20, 4, 280); });
}
BENCHMARK(BM_FillBox);

void BM_ScreenVLine(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state)
    for (int16_t x = 0; x < 320; ++x) ScreenVLine(x, 0, 200, 2);
  Pixels(state, 320 * 200);
}
BENCHMARK(BM_ScreenVLine);

void BM_CopyPage(benchmark::State& state) {
  SetUpPages();
  AgainstMemory(
      state, 64000, [] { CopyPage(PageA, VgaScreen); }, [] { std::memcpy(VgaScreen.base, PageA.base, 64000); });
}
BENCHMARK(BM_CopyPage);

void BM_CopyPageTop(benchmark::State& state) {
  SetUpPages();
  // 60800 bytes are the first 190 rows of 320.
  AgainstMemory(
      state, 60800, [] { CopyPageTop(PageC, PageA); }, [] { std::memcpy(PageA.base, PageC.base, 60800); });
}
BENCHMARK(BM_CopyPageTop);

void BM_CopyBlock(benchmark::State& state) {
  SetUpPages();
  // Source rows 41 to 82, 250 bytes wide, land at column 70, row 65. The plain side has to copy
  // row by row too, since the block is narrower than the page.
  AgainstMemory(
      state, 250 * 42, [] { CopyBlock(PageA, VgaScreen, 0, 41, 250, 83, 70, 65, 320); },
      [] { for (int y = 0; y < 42; ++y) std::memcpy(VgaScreen.base + 320 * (65 + y) + 70, PageA.base + 320 * (41 + y), 250); });
}
BENCHMARK(BM_CopyBlock);

void BM_CopyBlockMasked(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state) CopyBlockMasked(PageA, VgaScreen, 0, 83, 40, 130, 80, 60, 320, 1, 63);
  // The rate counts the whole block, 40 columns by 47 rows (83 up to 130).
  Pixels(state, 40 * 47);
}
BENCHMARK(BM_CopyBlockMasked);

void BM_StretchSpan(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state)
    for (int16_t i = 0; i < 28; ++i) StretchSpan({PageA, 0}, uint16_t((i + 8) * 320), 74, uint16_t(60 + i), 100, 170);
  // The spans widen from 60 to 87, so the sum is 28 * 60 plus 0 + 1 + ... + 27 = 378, or 2058 in
  // all.
  Pixels(state, 28 * 60 + 27 * 28 / 2);
}
BENCHMARK(BM_StretchSpan);

void BM_StretchSpanRepeat(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state)
    for (int16_t i = 10; i <= 40; ++i) StretchSpanRepeat({PageB, 127}, 0, 255, 280, 40, int16_t(4 * i));
  // Both ends of the loop count, 10 and 40, which makes 31 calls of 4 * 280 pixels each.
  Pixels(state, 31 * 4 * 280);
}
BENCHMARK(BM_StretchSpanRepeat);

void BM_ScaleBlock(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state) ScaleBlock({PageB, 0}, PageA, 0, 0, 320, 100, 320, 200, 0, 0);
  Pixels(state, 64000);
}
BENCHMARK(BM_ScaleBlock);

void BM_DrawGlyphColumn(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state)
    for (int16_t b = 0; b < 8; ++b) DrawGlyphColumn('A', b, int16_t(131 + 14 - 2 * b), 50, 10);
  // The eight columns stand two apart, from x = 145 down to 131, and each is counted as 16 pixels.
  Pixels(state, 8 * 16);
}
BENCHMARK(BM_DrawGlyphColumn);

void BM_DrawBigText(benchmark::State& state) {
  SetUpPages();
  for (auto _ : state) DrawBigText("Greets", 30, 30, 6, 6, 30, 30, VgaScreen, 320, 1);
  // Six letters, each counted as 48 by 48 pixels.
  Pixels(state, 6 * 48 * 48);
}
BENCHMARK(BM_DrawBigText);

void BM_UpdateParticles(benchmark::State& state) {
  SetUpPages();
  std::memset(VgaScreen.base, 1, 64000);
  // Entries start at index 1. The table is filled once, before the loop, so each update starts
  // from whatever the earlier ones left in it.
  for (int i = 1; i <= ParticleCount; ++i) {
    ParticleTable.X[i] = uint16_t(i + 5);
    ParticleTable.Y[i] = 23040;
    ParticleTable.VY[i] = int16_t(256 + i);
    ParticleTable.VX[i] = int16_t(i % 2 ? 1 : -2);
  }
  for (auto _ : state) UpdateParticles(5, 310, 168, 10, 1);
  Pixels(state, 299);
}
BENCHMARK(BM_UpdateParticles);

}  // namespace
