// Writes a 4-channel "M.K." module of about 160 seconds for the player
// benchmark: synthesised samples (two looping tones, a pad, three drums) and
// 8 patterns in 21 orders that use most effects the player knows.
//
//   make_bench_module OUT.mod
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 64;
constexpr int Channels = 4;

// Periods of finetune 0, C-1 .. B-3.
constexpr uint16_t Periods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Note numbers: 0 = C-1 ... 35 = B-3.
enum Note : int { C1 = 0, D1 = 2, E1 = 4, F1 = 5, G1 = 7, A1 = 9, C2 = 12, D2 = 14, E2 = 16, F2 = 17, G2 = 19,
                  A2 = 21, B2 = 23, C3 = 24, D3 = 26, E3 = 28, F3 = 29, G3 = 31, A3 = 33, B3 = 35 };

struct Sample {
  std::string name;
  std::vector<int8_t> data;   // even length
  int loopStart = 0, loopLength = 0;   // bytes; a loop length of 0 plays once
  uint8_t volume = 64;
};

enum SampleNumber : uint8_t { Lead = 1, Bass, Pad, Kick, Snare, Hat };

int8_t Clip(double v) { return int8_t(std::lround(std::fmax(-127.0, std::fmin(127.0, v)))); }

uint32_t NoiseState = 12345;
double Noise() {
  NoiseState = NoiseState * 1103515245u + 12345u;
  return double(int32_t(NoiseState >> 8 & 0xFFFF) - 32768) / 32768.0;
}

std::vector<Sample> MakeSamples() {
  std::vector<Sample> s(6);
  // Lead: a 32-byte cycle of a soft pulse wave, after a brighter attack.
  s[0].name = "pulse lead";
  for (int i = 0; i < 256 + 32; ++i) {
    const int k = i % 32;
    const double bright = i < 256 ? 1.0 - i / 256.0 : 0.0;
    s[0].data.push_back(Clip((k < 12 ? 90 : -90) * (0.7 + 0.3 * bright) + 30 * bright * std::sin(k * 0.9)));
  }
  s[0].loopStart = 256;
  s[0].loopLength = 32;
  // Bass: a 64-byte sawtooth with a touch of the fundamental.
  s[1].name = "saw bass";
  for (int k = 0; k < 64; ++k) s[1].data.push_back(Clip(100 * (k / 32.0 - 1) + 20 * std::sin(2 * std::numbers::pi * k / 64)));
  s[1].loopLength = 64;
  s[1].volume = 56;
  // Pad: a 128-byte cycle of three harmonics.
  s[2].name = "organ pad";
  for (int k = 0; k < 128; ++k) {
    const double x = 2 * std::numbers::pi * k / 128;
    s[2].data.push_back(Clip(60 * std::sin(x) + 30 * std::sin(2 * x) + 20 * std::sin(3 * x)));
  }
  s[2].loopLength = 128;
  s[2].volume = 40;
  // Kick: a falling sine that dies away.
  s[3].name = "kick";
  double phase = 0;
  for (int i = 0; i < 3000; ++i) {
    phase += 2 * std::numbers::pi * (40 + 300 * std::exp(-i / 300.0)) / 16000;
    s[3].data.push_back(Clip(120 * std::sin(phase) * std::exp(-i / 1200.0)));
  }
  // Snare: noise over a short tone.
  s[4].name = "snare";
  for (int i = 0; i < 4000; ++i)
    s[4].data.push_back(Clip((90 * Noise() + 40 * std::sin(i * 0.12)) * std::exp(-i / 900.0)));
  s[4].volume = 50;
  // Hat: a short burst of noise.
  s[5].name = "hat";
  for (int i = 0; i < 800; ++i) s[5].data.push_back(Clip(80 * Noise() * std::exp(-i / 150.0)));
  s[5].volume = 36;
  return s;
}

struct Cell {
  uint16_t period = 0;
  uint8_t sample = 0, effect = 0, parameter = 0;
};

struct Pattern {
  Cell cells[Rows][Channels];
  void Set(int row, int ch, int note, uint8_t sample, uint8_t effect = 0, uint8_t parameter = 0) {
    cells[row][ch] = {note < 0 ? uint16_t(0) : Periods[note], sample, effect, parameter};
  }
  void Effect(int row, int ch, uint8_t effect, uint8_t parameter) {
    cells[row][ch].effect = effect;
    cells[row][ch].parameter = parameter;
  }
};

// Four bars of 16 rows: A minor, F, C, G; the pad arpeggiates each chord.
constexpr int Roots[4] = {A1, F1, C2, G1};
constexpr int ChordRoots[4] = {A2, F2, C3, G2};
constexpr uint8_t ChordSteps[4] = {0x37, 0x47, 0x47, 0x47};

void BassLine(Pattern& p, bool busy) {
  for (int bar = 0; bar < 4; ++bar)
    for (int r = 0; r < 16; r += busy ? 2 : 4)
      p.Set(bar * 16 + r, 0, Roots[bar] + ((r / 2) % 4 == 3 ? 12 : 0), Bass);
}

void Drums(Pattern& p, bool full) {
  for (int r = 0; r < Rows; r += 2) {
    if (r % 8 == 0) p.Set(r, 1, C3, Kick);
    else if (full && r % 8 == 4) p.Set(r, 1, C3, Snare);
    else p.Set(r, 1, C3, Hat);
  }
}

void PadChords(Pattern& p, int channel) {
  for (int bar = 0; bar < 4; ++bar) {
    p.Set(bar * 16, channel, ChordRoots[bar], Pad, 0, ChordSteps[bar]);
    for (int r = 1; r < 16; ++r) p.Effect(bar * 16 + r, channel, 0, ChordSteps[bar]);
    p.Effect(bar * 16 + 12, channel, 0xA, 0x02);   // fade towards the next chord
  }
}

void Melody(Pattern& p, const int (&notes)[16], bool effects) {
  for (int i = 0; i < 16; ++i) {
    const int row = i * 4;
    if (notes[i] < 0) continue;
    p.Set(row, 2, notes[i], Lead);
    if (!effects) continue;
    switch (i % 4) {
      case 1: p.Effect(row + 2, 2, 4, 0x46); break;       // vibrato
      case 2: p.Effect(row + 1, 2, 1, 0x02); break;       // slide up
      case 3: p.Effect(row + 2, 2, 0xE, 0xC1); break;     // cut
      default: p.Effect(row + 3, 2, 0xA, 0x04); break;    // fade
    }
  }
}

std::vector<Pattern> MakePatterns() {
  std::vector<Pattern> ps(8);
  const int tuneA[16] = {A2, C3, E3, D3, C3, -1, A2, G2, C3, E3, G3, E3, D3, B2, G2, -1};
  const int tuneB[16] = {E3, D3, C3, A2, F3, E3, C3, A2, G3, E3, D3, C3, B2, D3, G3, -1};

  BassLine(ps[0], false);                                  // 0: intro
  for (int r = 0; r < Rows; r += 4) ps[0].Set(r, 1, C3, Hat, 0xC, uint8_t(16 + r / 2));

  BassLine(ps[1], true);                                   // 1: bass and drums
  Drums(ps[1], true);

  BassLine(ps[2], true);                                   // 2: with the pad
  Drums(ps[2], true);
  PadChords(ps[2], 3);

  BassLine(ps[3], true);                                   // 3: melody A
  Drums(ps[3], true);
  PadChords(ps[3], 3);
  Melody(ps[3], tuneA, false);

  BassLine(ps[4], true);                                   // 4: melody B, with effects
  Drums(ps[4], true);
  PadChords(ps[4], 3);
  Melody(ps[4], tuneB, true);
  ps[4].Set(32, 0, A1, Bass, 3, 0x08);                 // tone portamento on the bass
  ps[4].Set(36, 0, E2, 0, 3, 0x00);

  BassLine(ps[5], false);                                  // 5: breakdown
  for (int r = 0; r < Rows; r += 8) ps[5].Set(r, 1, C3, Snare, 0xE, 0x93);   // retrigger
  PadChords(ps[5], 3);
  ps[5].Set(0, 2, A3, Lead, 0xF, 0x05);                // speed 5 for this pattern
  ps[5].Set(16, 2, F3, Lead, 2, 0x01);
  ps[5].Set(32, 2, C3, Lead, 4, 0x8A);
  ps[5].Set(48, 2, G3, Lead, 0xE, 0xD2);               // delayed note
  ps[5].Effect(63, 0, 0xD, 0x00);                      // pattern break
  ps[5].Effect(63, 1, 0xF, 0x06);                      // and speed 6 again

  BassLine(ps[6], true);                                   // 6: full, faster tempo
  Drums(ps[6], true);
  PadChords(ps[6], 3);
  Melody(ps[6], tuneA, true);
  ps[6].Effect(0, 1, 0xF, 0x06);                       // back to speed 6
  ps[6].Effect(4, 1, 0xF, 0x80);                       // tempo 128
  ps[6].Set(8, 1, C3, Kick, 9, 0x04);                  // kick from an offset
  ps[6].Set(24, 1, C3, Snare, 0xE, 0xA4);              // fine volume up
  ps[6].Effect(60, 1, 0xF, 0x7D);                      // tempo 125 again

  BassLine(ps[7], false);                                  // 7: outro, everything fades
  PadChords(ps[7], 3);
  for (int r = 0; r < Rows; r += 8) ps[7].Set(r, 2, A2 + (r / 8) % 3 * 4, Lead, 0x5, 0x01);
  for (int r = 32; r < 48; ++r) ps[7].Effect(r, 0, 0xA, 0x01);
  ps[7].Set(56, 0, A1, Bass, 0xE, 0xB8);               // fine volume down
  return ps;
}

void PutWord(std::vector<uint8_t>& out, int words) {
  out.push_back(uint8_t(words >> 8));
  out.push_back(uint8_t(words));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_bench_module OUT.mod\n");
    return 2;
  }
  const std::vector<Sample> samples = MakeSamples();
  const std::vector<Pattern> patterns = MakePatterns();
  const uint8_t orders[] = {0, 1, 2, 3, 3, 4, 2, 5, 6, 3, 4, 6, 5, 2, 3, 4, 6, 6, 5, 1, 7};

  std::vector<uint8_t> out;
  const std::string title = "card benchmark song";
  for (size_t i = 0; i < 20; ++i) out.push_back(i < title.size() ? uint8_t(title[i]) : 0);
  for (int n = 0; n < 31; ++n) {
    Sample s = n < int(samples.size()) ? samples[size_t(n)] : Sample{};
    for (size_t i = 0; i < 22; ++i) out.push_back(i < s.name.size() ? uint8_t(s.name[i]) : 0);
    PutWord(out, int(s.data.size() / 2));
    out.push_back(0);                                    // finetune
    out.push_back(s.data.empty() ? 0 : s.volume);
    PutWord(out, s.loopStart / 2);
    PutWord(out, s.loopLength ? s.loopLength / 2 : 1);   // 1 word: no loop
  }
  out.push_back(uint8_t(sizeof orders));
  out.push_back(127);
  for (int i = 0; i < 128; ++i) out.push_back(i < int(sizeof orders) ? orders[i] : 0);
  for (char c : std::string("M.K.")) out.push_back(uint8_t(c));
  for (const Pattern& p : patterns)
    for (const auto& row : p.cells)
      for (const Cell& c : row) {
        out.push_back(uint8_t((c.sample & 0xF0) | (c.period >> 8 & 0x0F)));
        out.push_back(uint8_t(c.period));
        out.push_back(uint8_t((c.sample & 0x0F) << 4 | (c.effect & 0x0F)));
        out.push_back(c.parameter);
      }
  for (const Sample& s : samples)
    for (int8_t b : s.data) out.push_back(uint8_t(b));

  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(out.data(), 1, out.size(), f) != out.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_bench_module: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
