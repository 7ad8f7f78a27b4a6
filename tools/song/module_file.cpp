#include "tools/song/module_file.h"

#include <algorithm>
#include <stdexcept>

#include "tools/song/synth.h"

namespace song {

namespace {

void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t room) {
  for (size_t i = 0; i < room; ++i) out[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
}

void PutWord(std::vector<uint8_t>& out, size_t at, int value) {   // big-endian
  out[at] = static_cast<uint8_t>(value >> 8);
  out[at + 1] = static_cast<uint8_t>(value);
}

}  // namespace

std::vector<uint8_t> WriteModule(const Song& song) {
  constexpr size_t HeaderSize = 1084;
  std::vector<uint8_t> out(HeaderSize, 0);
  PutText(out, 0, song.title, 20);

  std::vector<Sample> samples(SampleSlots + 1);
  for (const Instrument& ins : song.instruments) {
    Sample s = Synthesise(ins);
    const size_t at = 20 + 30 * (ins.slot - 1);
    PutText(out, at, ins.name, 22);
    PutWord(out, at + 22, static_cast<int>(s.bytes.size() / 2));
    out[at + 24] = 0;   // finetune
    out[at + 25] = static_cast<uint8_t>(ins.volume);
    // A sample that plays once gets the customary repeat of one word at 0.
    PutWord(out, at + 26, s.loopLength ? s.loopStart / 2 : 0);
    PutWord(out, at + 28, s.loopLength ? s.loopLength / 2 : 1);
    samples[ins.slot] = std::move(s);
  }

  out[950] = static_cast<uint8_t>(song.order.size());
  out[951] = 0;
  for (size_t i = 0; i < song.order.size(); ++i) out[952 + i] = static_cast<uint8_t>(song.order[i]);
  PutText(out, 1080, "M.K.", 4);

  if (song.order.empty() || song.order.size() > 128)
    throw std::logic_error("the order list holds 1..128 entries");
  const int patternCount = *std::max_element(song.order.begin(), song.order.end()) + 1;
  if (patternCount != static_cast<int>(song.patterns.size()))
    throw std::logic_error("every pattern must be placed in the order list");
  for (const Pattern& p : song.patterns) {
    for (const auto& row : p.rows) {
      for (const Cell& c : row) {
        out.push_back(static_cast<uint8_t>((c.sample & 0xF0) | (c.period >> 8)));
        out.push_back(static_cast<uint8_t>(c.period));
        out.push_back(static_cast<uint8_t>((c.sample & 0x0F) << 4 | c.effect));
        out.push_back(c.parameter);
      }
    }
  }
  for (int slot = 1; slot <= SampleSlots; ++slot)
    for (int8_t b : samples[slot].bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

}  // namespace song
