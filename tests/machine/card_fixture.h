// The card on the emulated PC, driven through its ports as a driver drives
// it, and what it played.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "machine/clock.h"
#include "machine/machine.h"
#include "machine/ports.h"
#include "machine/ultrasound.h"

namespace cardtest {

using namespace machine;

constexpr uint16_t Base = 0x240;
constexpr uint16_t VoicePort = Base + 0x102, RegisterPort = Base + 0x103;
constexpr uint16_t DataLow = Base + 0x104, DataHigh = Base + 0x105, MemoryPort = Base + 0x107;

struct AudioRecorder final : Host {
  std::vector<int16_t> samples;   // interleaved left, right
  void QueueAudio(const int16_t* s, size_t frames) override { samples.insert(samples.end(), s, s + 2 * frames); }
};

// The moment frame k sounds, k / 44,100 s, as a fraction of clock units.
inline double FrameMoment(int64_t k) { return double(k) * double(UnitsPerSecond) / AudioRate; }
// The first frame that sounds at or after t.
inline int64_t FirstFrameFrom(Time t) {
  int64_t k = int64_t(double(t) * AudioRate / double(UnitsPerSecond));
  while (k > 0 && FrameMoment(k - 1) >= double(t)) --k;
  while (FrameMoment(k) < double(t)) ++k;
  return k;
}

class Card : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMachine();
    AttachSoundCard(Base);
    SetHost(&host);
    // Started as a driver starts it: out of reset, DAC on, line out on.
    Reg8(0x4C, 0);
    Reg8(0x4C, 7);
    Reg8(0x0E, 0xCD);
    PortOut8(Base, 1);
  }
  void TearDown() override {
    DetachSoundCard();
    SetHost(nullptr);
    ResetMachine();
  }

  static void Reg8(uint8_t reg, uint8_t value) {
    PortOut8(RegisterPort, reg);
    PortOut8(DataHigh, value);
  }
  static void Reg16(uint8_t reg, uint16_t value) {
    PortOut8(RegisterPort, reg);
    PortOut16(DataLow, value);
  }
  static uint8_t Read8(uint8_t reg) {
    PortOut8(RegisterPort, reg);
    return PortIn8(DataHigh);
  }
  static uint16_t Read16(uint8_t reg) {
    PortOut8(RegisterPort, reg);
    return PortIn16(DataLow);
  }
  static void Address(uint8_t highReg, uint32_t a) {
    Reg16(highReg, uint16_t(a >> 7 & 0x1FFF));
    Reg16(uint8_t(highReg + 1), uint16_t((a & 0x7F) << 9));
  }
  static void Poke(uint32_t a, uint8_t value) {
    Reg16(0x43, uint16_t(a));
    Reg8(0x44, uint8_t(a >> 16));
    PortOut8(MemoryPort, value);
  }
  static uint8_t Peek(uint32_t a) {
    Reg16(0x43, uint16_t(a));
    Reg8(0x44, uint8_t(a >> 16));
    return PortIn8(MemoryPort);
  }
  static void Fill(uint32_t a, const std::vector<int8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) Poke(uint32_t(a + i), uint8_t(bytes[i]));
  }
  // The register sequence of a note start: stop, volume, frequency,
  // position, loop bounds, then the mode.
  static void Start(uint8_t voice, uint8_t mode, uint32_t start, uint32_t loopStart, uint32_t loopEnd,
                    uint16_t frequency, uint16_t volume, uint8_t pan = 7) {
    PortOut8(VoicePort, voice);
    Reg8(0x00, 2);
    Reg8(0x0C, pan);
    Reg16(0x09, volume);
    Reg16(0x01, frequency);
    Address(0x0A, start);
    Address(0x02, loopStart);
    Address(0x04, loopEnd);
    Reg8(0x00, mode);
  }

  // Everything the card played up to t, one int16 pair per frame.
  const std::vector<int16_t>& PlayUntil(Time t) {
    AdvanceTo(t);
    FlushAudio();
    return host.samples;
  }
  // Up to the moment frame n sounds: frames 0..n-1 since power-on.
  const std::vector<int16_t>& PlayFrames(int64_t n) { return PlayUntil(Time(std::floor(FrameMoment(n)))); }

  AudioRecorder host;
};

inline std::vector<int8_t> Constant(size_t n, int8_t value) { return std::vector<int8_t>(n, value); }

inline std::vector<int8_t> SineCycle(int length) {
  std::vector<int8_t> s(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) s[size_t(i)] = int8_t(std::lround(100 * std::sin(2 * std::numbers::pi * i / length)));
  return s;
}

// Pitch from the upward zero crossings of the left channel, from frame on.
inline double MeasuredHz(const std::vector<int16_t>& samples, size_t from) {
  std::vector<size_t> rises;
  for (size_t k = from + 1; 2 * k < samples.size(); ++k)
    if (samples[2 * k - 2] < 0 && samples[2 * k] >= 0) rises.push_back(k);
  if (rises.size() < 2) return 0;
  return double(rises.size() - 1) * AudioRate / double(rises.back() - rises.front());
}

inline int32_t PeakAbs(const std::vector<int16_t>& samples, size_t channel, size_t from = 0) {
  int32_t peak = 0;
  for (size_t i = from * 2 + channel; i < samples.size(); i += 2) peak = std::max(peak, std::abs(int32_t(samples[i])));
  return peak;
}

}  // namespace cardtest
