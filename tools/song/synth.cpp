/*
 * Renders an instrument into a wave of doubles and scales it to signed bytes as the last step.
 * Tuned instruments are summed harmonic by harmonic; one-shots add up their layers, then go
 * through optional drive and an end fade. Quantise normalises both kinds to their loudest value,
 * so levels matter only relative to each other within one instrument. Noise and filter state
 * starts afresh for each layer, so the same description gives the same bytes.
 */
#include "tools/song/synth.h"

#include <algorithm>
#include <cmath>

#include "tools/song/periods.h"

namespace song {

namespace {

constexpr double Pi = 3.14159265358979323846;

// Geometric between two positive values, straight otherwise.
double Blend(double from, double to, double u) {
  // Equal steps of u give equal ratios: 160 to 45 passes about 85 halfway, not 102.5.
  if (from > 0 && to > 0) return from * std::pow(to / from, u);
  return from + (to - from) * u;
}

std::vector<int8_t> Quantise(const std::vector<double>& wave, double peak) {
  double loudest = 0;
  for (double v : wave) loudest = std::max(loudest, std::abs(v));
  // A silent wave gets scale 0 instead of a division by zero. Peak 0.8 puts the loudest byte at
  // 101.6, rounded to 102.
  const double scale = loudest > 0 ? 127.0 * peak / loudest : 0;
  std::vector<int8_t> bytes(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    bytes[i] = static_cast<int8_t>(std::clamp(std::lround(wave[i] * scale), -128L, 127L));
  return bytes;
}

Sample TunedWave(const Instrument& ins) {
  const int total = ins.cycle * ins.cycles;
  const int loopStart = ins.cycle * (ins.cycles - ins.loopCycles);
  // Stays below half the cycle length, the limit of what the bytes can carry: 64 bytes allow 31
  // harmonics.
  const int highest = std::min<int>(ins.harmonics.size(), ins.cycle / 2 - 1);
  std::vector<double> wave(total);
  for (int n = 0; n < total; ++n) {
    // 0 at the first byte, 1 from the loop on: the looping cycles are identical.
    const double u = loopStart > 0 ? std::min(1.0, static_cast<double>(n) / loopStart) : 1.0;
    const double corner = Blend(ins.brightFrom, ins.brightTo, u);
    double v = 0;
    for (int k = 1; k <= highest; ++k) {
      const double rolloff = corner > 0 ? 1.0 / std::sqrt(1.0 + std::pow(k / corner, 4)) : 1.0;
      // Taking the phase from n % cycle makes the looping cycles equal byte for byte.
      v += ins.harmonics[k - 1] * rolloff * std::sin(2 * Pi * k * (n % ins.cycle) / ins.cycle);
    }
    wave[n] = v * Blend(ins.levelFrom, ins.levelTo, u);
  }
  Sample s;
  s.bytes = Quantise(wave, ins.peak);
  s.loopStart = loopStart;
  s.loopLength = ins.cycle * ins.loopCycles;
  return s;
}

struct Noise {
  uint32_t state;
  double Next() {   // xorshift32, uniform in -1..1
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 2147483647.5 - 1.0;
  }
};

struct OnePole {
  double coefficient = 0, value = 0;
  OnePole(double hz, double rate) : coefficient(hz > 0 ? 1 - std::exp(-2 * Pi * hz / rate) : 1) {}
  double Low(double x) { return value += coefficient * (x - value); }
};

double ToneValue(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine: return std::sin(phase);
    case Wave::Triangle: return 2 / Pi * std::asin(std::sin(phase));
    case Wave::Square: return std::sin(phase) >= 0 ? 1 : -1;
    case Wave::Saw: return std::fmod(phase / Pi, 2.0) - 1;
  }
  return 0;
}

// The half-lives multiply: with 40 ms and 30 ms, 120 ms leaves 1/8 * 1/16 = 1/128.
double Envelope(const Instrument& ins, const Layer& layer, double t) {
  double e = ins.attack > 0 ? std::min(1.0, t / ins.attack) : 1.0;
  if (ins.halfLife > 0) e *= std::exp2(-t / ins.halfLife);
  if (layer.halfLife > 0) e *= std::exp2(-t / layer.halfLife);
  return e;
}

Sample OneShot(const Instrument& ins) {
  // rateNote must be 1..48; otherwise the rate is 0 and the times below divide by it.
  const double rate = CardBytesPerSecond(NotePeriod(ins.rateNote));
  const int first = 2;   // the player starts two bytes in; they stay silent
  // Length 480 with a tail of 128 loops from 352. Tones stop there; only noise layers fill the
  // tail.
  const int loopStart = ins.tailLoop > 0 ? ins.length - ins.tailLoop : ins.length;
  std::vector<double> wave(ins.length, 0.0);

  for (const Layer& layer : ins.layers) {
    if (!layer.noise) {
      double phase = 0;
      for (int n = first; n < loopStart; ++n) {
        const double t = (n - first) / rate;
        const double u = layer.sweepSeconds > 0 ? std::min(1.0, t / layer.sweepSeconds) : 1.0;
        wave[n] += layer.level * Envelope(ins, layer, t) * ToneValue(layer.wave, phase);
        // Accumulating phase keeps the wave continuous while the frequency sweeps.
        phase += 2 * Pi * Blend(layer.fromHz, layer.toHz, u) / rate;
      }
      continue;
    }
    // The low bit keeps the state nonzero; xorshift never leaves 0.
    Noise noise{layer.seed * 2654435761u | 1u};
    OnePole low(layer.lowpassHz, rate), high(layer.highpassHz, rate);
    const auto filtered = [&](double x) {
      x = layer.lowpassHz > 0 ? low.Low(x) : x;
      return layer.highpassHz > 0 ? x - high.Low(x) : x;
    };
    for (int n = first; n < loopStart; ++n)
      wave[n] += layer.level * Envelope(ins, layer, (n - first) / rate) * filtered(noise.Next());
    if (ins.tailLoop > 0) {
      // The looping tail: one block of noise filtered round and round, so its
      // end runs into its start; the envelope stays where the loop begins.
      std::vector<double> white(ins.tailLoop);
      for (double& w : white) w = noise.Next();
      const double held = layer.level * Envelope(ins, layer, (loopStart - first) / rate);
      // Two passes settle the filters on the repeating block; only the third is written.
      for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < ins.tailLoop; ++i) {
          const double v = filtered(white[i]);
          if (pass == 2) wave[loopStart + i] += held * v;
        }
    }
  }

  double loudest = 0;
  for (double v : wave) loudest = std::max(loudest, std::abs(v));
  // Dividing by loudest makes drive independent of level: 1.5 lifts half scale to about 0.70 and
  // keeps full scale at 1.
  if (ins.drive > 0 && loudest > 0)
    for (double& v : wave) v = std::tanh(ins.drive * v / loudest) / std::tanh(ins.drive);
  if (ins.tailLoop == 0) {
    // Length 480 fades 30 bytes, the last one to exactly 0. The length must be at least 2.
    const int fade = std::max(2, ins.length / 16);
    for (int i = 0; i < fade; ++i) wave[ins.length - 1 - i] *= static_cast<double>(i) / fade;
  }

  Sample s;
  s.bytes = Quantise(wave, ins.peak);
  if (ins.tailLoop > 0) {
    s.loopStart = loopStart;
    s.loopLength = ins.tailLoop;
  }
  return s;
}

}  // namespace

Sample Synthesise(const Instrument& instrument) {
  return instrument.cycle > 0 ? TunedWave(instrument) : OneShot(instrument);
}

}  // namespace song
