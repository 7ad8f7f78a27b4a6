// Turns an instrument description into its signed 8-bit sample.
//
// A tuned waveform is built from its harmonics, one exact cycle at a time, so
// that each cycle of N bytes sounds at the card's rate for the note divided by
// N: in tune with the period table, and looping without a click. A one-shot
// instrument is rendered at the rate of its `rate` note from tones and noise
// under an exponential decay; its last bytes fade out so that it ends
// without a click, unless a noise tail loops, which is made periodic.
#pragma once
#include "tools/song/song.h"

namespace song {

Sample Synthesise(const Instrument& instrument);

}  // namespace song
