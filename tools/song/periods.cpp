/*
 * Converts between note numbers, three-character names, periods, playback rates and pitches. One
 * table of 36 periods serves lookups in both directions, with the fourth octave derived from the
 * third. CardBytesPerSecond builds on CardFrequency, so its rate carries the rounding of that
 * integer step.
 */
#include "tools/song/periods.h"

#include <array>
#include <cmath>

namespace song {

namespace {

// ProTracker periods for C-1 .. B-3; the fourth octave halves the third,
// rounding down, as the player's own table does.
constexpr std::array<uint16_t, 36> LowerOctaves = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

constexpr const char* SemitoneNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                           "F#", "G-", "G#", "A-", "A#", "B-"};

}  // namespace

uint16_t NotePeriod(int note) {
  if (note < 1 || note > NoteCount) return 0;
  if (note <= 36) return LowerOctaves[note - 1];
  // Note 37 reads entry 24, 214, and gives 107.
  return LowerOctaves[note - 13] / 2;
}

int NoteOfPeriod(uint16_t period) {
  for (int note = 1; note <= NoteCount; ++note)
    if (NotePeriod(note) == period) return note;
  return 0;
}

std::optional<int> ParseNoteName(const std::string& name) {
  if (name.size() != 3) return std::nullopt;
  const int octave = name[2] - '0';
  if (octave < 1 || octave > 4) return std::nullopt;
  // "C#2" matches s = 1 in octave 2 and gives 12 + 1 + 1 = 14.
  for (int s = 0; s < 12; ++s)
    if (name.compare(0, 2, SemitoneNames[s]) == 0) return (octave - 1) * 12 + s + 1;
  return std::nullopt;
}

std::string NoteName(int note) {
  if (note < 1 || note > NoteCount) return "---";
  return SemitoneNames[(note - 1) % 12] + std::to_string((note - 1) / 12 + 1);
}

uint16_t CardFrequency(uint16_t period) {
  // Keeps 0 out of the division and the quotient within 16 bits: period 10 gives 8313, period 1
  // would give 83132.
  if (period < 10) return 0;
  return static_cast<uint16_t>(586580935u / (7056u * period));
}

double CardBytesPerSecond(uint16_t period) {
  return 44100.0 * CardFrequency(period) / 1024.0;
}

double NoteHz(int note) {
  // note 22 is A-2
  return 440.0 * std::pow(2.0, (note - 22) / 12.0);
}

}  // namespace song
