// The song as the notation describes it: instruments by how they are
// synthesised, patterns as grids of cells, and the order list.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace song {

constexpr int ChannelCount = 4;
constexpr int RowCount = 64;
constexpr int SampleSlots = 31;

struct Cell {
  uint16_t period = 0;     // 0 = no note
  uint8_t sample = 0;      // 0 = none, 1..31
  uint8_t effect = 0;      // 0..15
  uint8_t parameter = 0;
};

using Grid = std::array<std::array<Cell, ChannelCount>, RowCount>;

struct Pattern {
  std::string name;
  int line = 0;            // where the notation defines it
  Grid rows{};
};

enum class Wave { Sine, Triangle, Square, Saw };

// One sound source of a one-shot instrument.
struct Layer {
  bool noise = false;
  Wave wave = Wave::Sine;  // tone only
  double fromHz = 0, toHz = 0, sweepSeconds = 0;  // tone: exponential sweep
  double level = 1.0;
  double halfLife = 0;     // seconds; 0 = the instrument's own decay
  double highpassHz = 0, lowpassHz = 0;           // noise only, 0 = off
  uint32_t seed = 1;
};

struct Instrument {
  int slot = 0;            // 1..31
  std::string name;
  int line = 0;
  int volume = 64;         // default volume 0..64
  double peak = 1.0;       // loudest byte as a share of 127

  // Tuned waveform: `cycles` cycles of `cycle` bytes, the last `loopCycles` repeat.
  int cycle = 0;           // 0 = one-shot instrument
  int cycles = 1, loopCycles = 1;
  std::vector<double> harmonics;                  // amplitude of harmonic 1, 2, ...
  double brightFrom = 0, brightTo = 0;            // roll-off corner in harmonics, 0 = none
  double levelFrom = 1, levelTo = 1;              // first cycle -> looping cycles

  // One-shot: `length` bytes at the rate of note `rateNote`.
  int length = 0;
  int rateNote = 0;
  std::vector<Layer> layers;
  double attack = 0;       // seconds
  double halfLife = 0;     // seconds; 0 = no decay
  double drive = 0;        // soft clipping, 0 = off
  int tailLoop = 0;        // bytes at the end that loop, envelope held there
};

struct Song {
  std::string title;
  int budget = -1;                    // required sample bytes in all, -1 = any
  std::vector<Instrument> instruments;
  std::vector<Pattern> patterns;      // pattern number = index
  std::vector<int> order;             // pattern numbers
};

// A synthesised sample as it goes into the module.
struct Sample {
  std::vector<int8_t> bytes;
  int loopStart = 0;       // bytes
  int loopLength = 0;      // bytes, 0 = plays once
};

}  // namespace song
