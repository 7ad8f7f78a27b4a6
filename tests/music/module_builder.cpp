/*
 * Builds the raw bytes of a module from cells, samples and an order list held in memory. Cells are
 * packed into blocks of 64 rows as a test sets them; Bytes then writes header, pattern blocks and
 * sample data in that order, so a test may fill the fields in any sequence before calling it.
 */
#include "tests/music/module_builder.h"

#include <algorithm>
#include <cstring>

#include "music/tables.h"

namespace musictest {

uint16_t Note(int n) { return PeriodTable[0][n]; }

void TestModule::Cell(int pattern, int row, int channel, uint16_t period, uint8_t sample, uint8_t effect,
                      uint8_t parameter) {
  while (int(patterns.size()) <= pattern) patterns.emplace_back(size_t(256) * channels, 0);
  // Four bytes a cell, with the sample number split over bytes 0 and 2: sample 0x33 at period 428
  // (0x1AC) gives 31 AC 30. A second call on the same cell replaces all four bytes, so Effect
  // wipes a note set earlier.
  uint8_t* c = &patterns[pattern][size_t(row * channels + channel) * 4];
  c[0] = uint8_t((sample & 0xF0) | (period >> 8 & 0x0F));
  c[1] = uint8_t(period);
  c[2] = uint8_t((sample & 0x0F) << 4 | (effect & 0x0F));
  c[3] = parameter;
}

std::vector<uint8_t> TestModule::Bytes() const {
  const bool old = signature.empty();
  const int count = old ? 15 : 31;
  std::vector<uint8_t> out(old ? 600 : 1084, 0);
  std::memcpy(out.data(), title.data(), std::min<size_t>(title.size(), 20));
  auto word = [&](size_t at, uint16_t v) {
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
  };
  for (int n = 1; n <= count; ++n) {
    const TestSample& s = samples[n - 1];
    const size_t r = 20 + 30 * size_t(n - 1);
    std::memcpy(out.data() + r, s.name.data(), std::min<size_t>(s.name.size(), 22));
    word(r + 22, s.lengthWords);
    out[r + 24] = s.finetune;
    out[r + 25] = s.volume;
    word(r + 26, s.repeatStart);
    word(r + 28, s.repeatLength);
  }
  const size_t song = old ? 470 : 950;
  out[song] = songLength;
  std::copy(orders.begin(), orders.end(), out.begin() + long(song + 2));
  if (!old) std::memcpy(out.data() + 1080, signature.data(), 4);
  // Entries past songLength count too, and patterns above the highest entry are not written.
  const int used = *std::max_element(orders.begin(), orders.end()) + 1;
  for (int p = 0; p < used; ++p) {
    if (p < int(patterns.size()))
      out.insert(out.end(), patterns[p].begin(), patterns[p].end());
    else
      out.insert(out.end(), size_t(256) * channels, 0);
  }
  for (int n = 0; n < count; ++n) {
    const TestSample& s = samples[n];
    for (size_t i = 0; i < size_t(s.lengthWords) * 2; ++i)
      out.push_back(i < s.data.size() ? s.data[i] : uint8_t(i * 7 + n));
  }
  return out;
}

}  // namespace musictest
