// Tracker notes and the pitch the player gives them: note names, the
// finetune-0 period of each note, and the sample rate the card plays at a
// period. The samples are tuned against exactly these numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace song {

constexpr int NoteCount = 48;   // C-1 .. B-4, note index 1..48

// Period of note index 1..48 (finetune 0).
uint16_t NotePeriod(int note);

// Note index 1..48 whose finetune-0 period is `period`, or 0.
int NoteOfPeriod(uint16_t period);

// "C-1", "C#2", ... "B-4" -> 1..48; nullopt for anything else.
std::optional<int> ParseNoteName(const std::string& name);
std::string NoteName(int note);

// The card's frequency control value for a period and the sample bytes a
// second that it plays with 14 active voices (44100 output samples a second,
// a step of value/1024 bytes each).
uint16_t CardFrequency(uint16_t period);
double CardBytesPerSecond(uint16_t period);

// Equal-tempered pitch of a note, A-2 = 440 Hz (C-2 is middle C).
double NoteHz(int note);

}  // namespace song
