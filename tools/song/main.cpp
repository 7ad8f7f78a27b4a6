// songc: compiles the song notation into the module file.
//
//   songc SOURCE -o MODULE [--info]
//
// --info lists each instrument's sample: its bytes, its loop and, for a tuned
// waveform, the pitch at which C-2 sounds on the card.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/song/module_file.h"
#include "tools/song/notation.h"
#include "tools/song/periods.h"
#include "tools/song/synth.h"

namespace {

void PrintInfo(const song::Song& s) {
  int total = 0;
  for (const song::Instrument& ins : s.instruments) {
    const song::Sample sample = song::Synthesise(ins);
    total += static_cast<int>(sample.bytes.size());
    std::printf("%02d %-22s %5zu bytes", ins.slot, ins.name.c_str(), sample.bytes.size());
    const std::string loop = sample.loopLength ? "loop " + std::to_string(sample.loopStart) + "+" +
                                                     std::to_string(sample.loopLength)
                                               : "once";
    std::printf("  %-13s", loop.c_str());
    if (ins.cycle) {
      const double hz = song::CardBytesPerSecond(song::NotePeriod(13)) / ins.cycle;
      const double semitones = 12 * std::log2(hz / song::NoteHz(13));
      const long whole = std::lround(semitones);
      std::printf("C-2 plays %.2f Hz: middle C %+ld semitones %+.1f cents", hz, whole,
                  100 * (semitones - whole));
    } else {
      std::printf("written for %s (%.0f bytes/s, %.1f ms)", song::NoteName(ins.rateNote).c_str(),
                  song::CardBytesPerSecond(song::NotePeriod(ins.rateNote)),
                  1000.0 * ins.length / song::CardBytesPerSecond(song::NotePeriod(ins.rateNote)));
    }
    std::printf("\n");
  }
  std::printf("%d sample bytes in all\n", total);
}

}  // namespace

int main(int argc, char** argv) {
  std::string source, output;
  bool info = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) output = argv[++i];
    else if (arg == "--info") info = true;
    else if (source.empty() && arg[0] != '-') source = arg;
    else {
      std::cerr << "usage: songc SOURCE -o MODULE [--info]\n";
      return 2;
    }
  }
  if (source.empty() || (output.empty() && !info)) {
    std::cerr << "usage: songc SOURCE -o MODULE [--info]\n";
    return 2;
  }

  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  try {
    const song::Song s = song::ParseSong(text.str());
    if (info) PrintInfo(s);
    if (output.empty()) return 0;
    const auto bytes = song::WriteModule(s);
    // Written aside and renamed, so that a failed run leaves no half file.
    const std::string partial = output + ".partial";
    {
      std::ofstream out(partial, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        std::cerr << partial << ": cannot write\n";
        return 1;
      }
    }
    if (std::rename(partial.c_str(), output.c_str()) != 0) {
      std::cerr << output << ": cannot write\n";
      return 1;
    }
  } catch (const song::NotationError& e) {
    std::cerr << source << ":" << e.Line() << ": " << e.Message() << "\n";
    return 1;
  }
  return 0;
}
