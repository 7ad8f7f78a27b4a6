// Reads the song notation. A line-oriented text: a `#` at the start of a
// word starts a comment (the one in a note name like C#2 does not).
//
//   title "text"                    song title, up to 20 characters
//   budget 2418                     sample bytes the instruments must add up to
//
//   instrument 05 "bass"            slot 1..31 and a name of up to 22 characters
//     cycle 64                      a tuned waveform: bytes per cycle
//     cycles 3 loop 1               cycles in all, of which the last ones loop
//     wave saw 0.7 square 0.3       harmonic recipe (sine triangle square saw
//                                   pulse25 pulse12), or `harmonics 1 0.5 ...`
//     bright 12 -> 4                harmonic roll-off corner, first cycle -> loop
//     level 1 -> 0.6                amplitude, first cycle -> loop
//     peak 0.8                      loudest byte as a share of full scale
//     volume 64                     default volume
//   end
//
//   instrument 01 "kick"            a one-shot (drum) instrument
//     length 480                    bytes
//     rate C-1                      the note it is written for
//     tone 160 -> 45 in 40ms level 1 decay 30ms wave sine
//     noise level 0.3 decay 2ms highpass 2000 lowpass 8000 seed 7
//     attack 1ms                    rise time of the whole sound
//     decay 40ms                    half-life of the whole sound (a layer's own
//                                   decay is a half-life too)
//     drive 1.5                     soft clipping
//     loop last 128                 the last bytes loop, the envelope held there
//   end
//
//   pattern verse [from NAME]       a 64-row grid; `from` starts it as a copy
//     00 C-2 05 C40 | --- .. ... | --- .. ... | D#3 06 443
//     01 *          | E-1 01 ... | *          | *          `*` keeps the cell
//     take 2,3 from NAME            whole channels from another pattern
//     copy 00-15 to 16,32 [channels 1,2]   or tiled: copy 01-01 to 02-15
//   end
//
//   order NAME NAME ...             appends to the order list
//
// A cell is `note sample effect`: note C-1..B-4 or ---, sample 1..31 in
// decimal or .., effect three hex digits or ... (000). Rows not written are
// empty. Patterns are numbered in the order they are defined.
#pragma once
#include <stdexcept>
#include <string>

#include "tools/song/song.h"

namespace song {

class NotationError : public std::runtime_error {
 public:
  NotationError(int line, const std::string& message);
  int Line() const { return line_; }
  const std::string& Message() const { return message_; }

 private:
  int line_;
  std::string message_;
};

// Throws NotationError naming the line of the first fault.
Song ParseSong(const std::string& text);

// Bytes the instrument's sample takes.
int SampleLength(const Instrument& instrument);

}  // namespace song
