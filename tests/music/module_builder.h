// Small modules built in code for the loader and player tests.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace musictest {

struct TestSample {
  std::string name;            // at most 22 bytes
  uint16_t lengthWords = 0;
  uint8_t finetune = 0;
  uint8_t volume = 64;
  uint16_t repeatStart = 0;    // words
  uint16_t repeatLength = 0;   // words
  std::vector<uint8_t> data;   // padded with a ramp to the length
};

inline TestSample MakeSample(uint16_t lengthWords, uint16_t repeatStart = 0, uint16_t repeatLength = 0,
                             uint8_t volume = 64, uint8_t finetune = 0, std::vector<uint8_t> data = {}) {
  TestSample s;
  s.lengthWords = lengthWords;
  s.finetune = finetune;
  s.volume = volume;
  s.repeatStart = repeatStart;
  s.repeatLength = repeatLength;
  s.data = std::move(data);
  return s;
}

struct TestModule {
  std::string title = "test module";   // at most 20 bytes
  // "M.K." and the like; an empty signature writes the 15-sample layout.
  std::string signature = "M.K.";
  uint8_t channels = 4;        // cells per row in the raw patterns
  std::array<TestSample, 31> samples{};
  uint8_t songLength = 1;
  std::array<uint8_t, 128> orders{};
  std::vector<std::vector<uint8_t>> patterns;

  // One raw cell; the pattern is created when needed.
  void Cell(int pattern, int row, int channel, uint16_t period, uint8_t sample, uint8_t effect = 0,
            uint8_t parameter = 0);
  void Effect(int pattern, int row, int channel, uint8_t effect, uint8_t parameter) {
    Cell(pattern, row, channel, 0, 0, effect, parameter);
  }
  // Header, the patterns the order list names (all 128 entries), sample data.
  std::vector<uint8_t> Bytes() const;
};

// Period of note index n (1..48) in finetune row 0.
uint16_t Note(int n);

}  // namespace musictest
